// The main window's service actions against simulated devices on pseudo-terminals: the device
// parameter, reset, the channel test, the identification poll, the firmware update and the language
// menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "ActionList.h"
#include "HubTestSupport.h"
#include "TfmID.h"
#include "Timer.h"
#include "WhenModal.h"

namespace {

// A simulated hub that reports freq as its parameter. The sensor list is resized along with the
// port count so that the two agree; the tests below rely on the default of four ports for channel
// numbers and list lengths.
sim::DeviceConfig Hub(int freq, int ports = 4) {
    sim::DeviceConfig d = SimHub();
    d.service.freq = freq;
    d.ports = ports;
    d.sensors.resize(static_cast<size_t>(ports));
    return d;
}

// Keeps the requests that begin with head, in the order they came. Searching backwards from
// position 0 can match at the very start only, so a head found further inside a request does not
// count.
std::vector<std::string> Matching(const std::vector<std::string>& requests, const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& r : requests)
        if (r.rfind(head, 0) == 0) out.push_back(r);
    return out;
}

}  // namespace

using ServiceActions = HubFixture;

TEST_F(ServiceActions, TheParameterOfEachDeviceGoesToItsOwnWindows) {
    main->AddDevice(bench.Open(Hub(1000)));
    main->AddDevice(bench.Open(Hub(2000)));
    auto* first = new RecordingWindow(main.get(), 1);
    // With four ports on each hub, channels 1 to 4 belong to the first and 5 is the first channel
    // of the second, so this window has to receive the second hub's value.
    auto* second = new RecordingWindow(main.get(), 5);
    // Not an integer, then not above 0: each told, and asked again; then 500. The second device's
    // box: 700.
    answers.AnswerText(QStringLiteral("abc"));
    answers.Answer(IDOK);
    answers.AnswerText(QStringLiteral("0"));
    answers.Answer(IDOK);
    answers.AnswerText(QStringLiteral("500"));
    answers.AnswerText(QStringLiteral("700"));
    ASSERT_TRUE(main->alMain->Trigger(main->acMeasureParams));

    QStringList offered;
    for (const DialogCall& c : answers.Calls()) {
        if (c.kind != DialogCall::Input) continue;
        EXPECT_EQ(c.caption, QStringLiteral("Ввод данных"));
        EXPECT_EQ(c.text, QStringLiteral("Введите частоту:"));
        // Only the input boxes are gathered, each with the text it was opened with: the first
        // device's 1000, the two refused texts, then the second device's 2000. The refusal
        // messages in between are passed over.
        offered << c.value;
    }
    // The question comes back with the refused text, to be mended.
    EXPECT_EQ(offered, (QStringList{"1000", "abc", "0", "2000"}));
    EXPECT_EQ(first->FFreq, 500);
    EXPECT_EQ(second->FFreq, 700);
    // One field serves all devices, so it is left with the value given to the last one.
    EXPECT_EQ(main->ParamFreq, 700);
    // A single FREQ=? although the box was shown three times: asking the user again does not ask
    // the device again.
    EXPECT_EQ(Matching(RequestsUpTo(bench.Host(0), "FREQ=500"), "FREQ="),
              (std::vector<std::string>{"FREQ=?", "FREQ=500"}));
    EXPECT_EQ(Matching(RequestsUpTo(bench.Host(1), "FREQ=700"), "FREQ="),
              (std::vector<std::string>{"FREQ=?", "FREQ=700"}));
}

// A typed parameter that is no whole number above zero the device holds is told in one box naming the
// field and its range, and nothing goes to the device.
TEST_F(ServiceActions, AParameterOutOfItsRangeIsRefusedAndNeverSent) {
    main->AddDevice(bench.Open(Hub(1000)));
    auto* window = new RecordingWindow(main.get(), 1);
    window->FFreq = 1000;
    // The cases cover both sides of the range and the forms a number can take: 2147483648 is one
    // above the largest 32-bit int, 1e300 is far beyond it, and 12.5 is a number but not a whole
    // one.
    for (const QString typed : {"0", "-1", "1e300", "2147483648", "", "abc", "12.5"}) {
        SCOPED_TRACE(typed.toStdString());
        answers.Clear();
        answers.AnswerText(typed);
        answers.Answer(IDOK);
        // After a refusal the question returns, so each round needs a way out: the typed text is
        // refused, the message is acknowledged, and the second question is cancelled. These are
        // the three texts expected below.
        answers.Cancel();
        ASSERT_TRUE(main->alMain->Trigger(main->acMeasureParams));
        const QString range = QStringLiteral("целое число от 1 до 2147483647");
        // An empty field has its own wording, since there is no value to quote. Where there is
        // one, both arguments go in with a single arg call, so a percent mark in the typed text
        // could not be taken for a placeholder.
        const QString box =
            typed.isEmpty() ? QStringLiteral("Поле \"Частота\" не заполнено.\r\nВведите %1.").arg(range)
                            : QStringLiteral("Поле \"Частота\": значение \"%1\" не принято.\r\nВведите %2.")
                                  .arg(typed, range);
        EXPECT_EQ(answers.Texts(),
                  (QStringList{QStringLiteral("Введите частоту:"), box, QStringLiteral("Введите частоту:")}));
        EXPECT_EQ(window->FFreq, 1000);
        EXPECT_EQ(main->ParamFreq, 1000);
    }
    // The device was only asked, until a value within the range went out.
    answers.AnswerText(QStringLiteral("700"));
    ASSERT_TRUE(main->alMain->Trigger(main->acMeasureParams));
    std::vector<std::string> settings = Matching(RequestsUpTo(bench.Host(0), "FREQ=700"), "FREQ=");
    // Every round above asked the device for its current value, so the queries are dropped before
    // comparing. What remains has to be the one accepted setting; a refused value that had slipped
    // out would stand before it.
    std::erase(settings, std::string("FREQ=?"));
    EXPECT_EQ(settings, std::vector<std::string>{"FREQ=700"});
    EXPECT_EQ(window->FFreq, 700);
}

TEST_F(ServiceActions, ACancelledBoxSkipsTheDeviceAndASilentOneEndsTheAction) {
    main->AddDevice(bench.Open(Hub(1000)));
    main->AddDevice(bench.Open(Hub(2000)));
    answers.Cancel();
    answers.AnswerText(QStringLiteral("700"));
    ASSERT_TRUE(main->alMain->Trigger(main->acMeasureParams));
    EXPECT_EQ(main->ParamFreq, 700);
    EXPECT_EQ(Matching(RequestsUpTo(bench.Host(1), "FREQ=700"), "FREQ="),
              (std::vector<std::string>{"FREQ=?", "FREQ=700"}));
    // The cancelled device was asked for its value but given none, and the cancel did not keep the
    // second device from its turn.
    EXPECT_EQ(Matching(bench.Host(0).Requests(), "FREQ="), (std::vector<std::string>{"FREQ=?"}));

    // The handler itself, for the fault it raises: a press hands that to the program's failure box.
    bench.Host(0).SetFault(sim::Fault::Silent);
    // The message is checked as well as the throw, hence the try block. The first device is the
    // silent one, so the handler fails on its query before it reaches any input box, and no
    // further answer is scripted.
    try {
        main->acMeasureParamsExecute();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Невозможно получить частоту."));
    }
}

TEST_F(ServiceActions, AFailedResetStopsAtTheFailingDevice) {
    main->AddDevice(bench.Open(Hub(1000)));
    main->AddDevice(bench.Open(Hub(1000)));
    bench.Host(0).SetFault(sim::Fault::Silent);
    // One answer is enough for two boxes: the confirmation takes it, and the failure report that
    // follows has nothing to choose.
    answers.Answer(IDYES);
    ASSERT_TRUE(main->alMain->Trigger(main->acMeasureReset));
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[0].text,
              QStringLiteral("Вы действительно хотите перезагрузить измерительные устройства?"));
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(answers.Calls()[1].text,
              QStringLiteral("Перезагрузка измерительных устройств окончилась неудачей."));
    EXPECT_EQ(answers.Calls()[1].flags, unsigned(MB_ICONWARNING | MB_LAB_STYLE));
    // The second hub is in working order, so an absent RESET shows that the loop ended at the
    // first failure rather than going on to the remaining devices.
    EXPECT_TRUE(Matching(bench.Host(1).Requests(), "RESET").empty());
    // The sensor list stays empty after a failure, even for the hub that was never reset.
    EXPECT_EQ(main->lvSensors->topLevelItemCount(), 0);
}

TEST_F(ServiceActions, ASuccessfulResetRebuildsTheSensorList) {
    main->AddDevice(bench.Open(Hub(1000)));
    answers.Answer(IDYES);
    ASSERT_TRUE(main->alMain->Trigger(main->acMeasureReset));
    // At least two, because this test fixes the confirmation and the success report and leaves
    // room for boxes after them.
    ASSERT_GE(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[1].text,
              QStringLiteral("Перезагрузка измерительных устройств успешно выполнена."));
    EXPECT_EQ(Matching(bench.Host(0).Requests(), "RESET").size(), 1u);
    // One top-level row for each of the hub's four ports.
    EXPECT_EQ(main->lvSensors->topLevelItemCount(), 4);
}

TEST_F(ServiceActions, TheChannelTestOfAGoodHubReportsNoErrors) {
    main->AddDevice(bench.Open(Hub(1000)));
    answers.AnswerText(QStringLiteral("3"));
    ASSERT_TRUE(main->alMain->Trigger(main->acMeasureTest));
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Введите количество проходов"));
    EXPECT_EQ(answers.Calls()[0].value, QStringLiteral("10"));
    EXPECT_EQ(answers.Calls()[1].text, QStringLiteral("Проходов 3:\r\nОшибок не обнаружено."));
    // Each pass sends the hub one TEST, so three passes give three requests. The same count is
    // checked again at the end to show that the refused numbers added none.
    EXPECT_EQ(Matching(bench.Host(0).Requests(), "TEST").size(), 3u);

    // A number that is none or not above 0 is refused naming the count's range and asked again;
    // nothing is tested.
    for (const char* text : {"x", "0", "-2"}) {
        answers.Clear();
        answers.AnswerText(QString::fromLatin1(text));
        ASSERT_TRUE(main->alMain->Trigger(main->acMeasureTest)) << text;
        // The count box, the refusal, and the count box once more. One text is scripted, and the
        // action still ends after the repeated question.
        ASSERT_EQ(answers.Calls().size(), 3u) << text;
        EXPECT_EQ(answers.Calls()[1].text,
                  QStringLiteral("Поле \"Количество проходов\": значение \"%1\" не принято.\r\nВведите целое "
                                 "число от 1 до 1000.")
                      .arg(QString::fromLatin1(text)));
    }
    EXPECT_EQ(Matching(bench.Host(0).Requests(), "TEST").size(), 3u);
}

TEST_F(ServiceActions, TheIdentificationPollAsksOnlyTheCheckedPortsInTurn) {
    main->AddDevice(bench.Open(Hub(1000)));
    // The form is built directly on the device instead of through the menu action, so no modal
    // loop runs and the test can fire the timer by hand.
    TfmID poll(main.get(), main->Devices.front().get());
    EXPECT_EQ(poll.windowTitle(), QStringLiteral("ID"));
    EXPECT_EQ(poll.Memo1->toPlainText(), QStringLiteral("Memo1"));
    // The boxes count from 1 and the ports from 0: leaving the third box checked means that port 2
    // is polled.
    poll.CheckBox1->setChecked(false);
    poll.CheckBox2->setChecked(false);
    poll.CheckBox4->setChecked(false);
    poll.edTO->setText(QStringLiteral("1000"));
    poll.SpeedButton1->click();
    EXPECT_TRUE(poll.Timer1->Enabled());
    EXPECT_EQ(poll.Timer1->Interval(), 1000);
    // A tick moves on by one port whether or not that port is checked. Eight ticks over four ports
    // are two full rounds, hence two requests for port 2 instead of eight.
    for (int tick = 0; tick < 8; ++tick) poll.Timer1->Trigger();
    EXPECT_EQ(Matching(bench.Host(0).Requests(), "ID "), (std::vector<std::string>{"ID 2", "ID 2"}));
    const QStringList lines = poll.Memo1->toPlainText().split(u'\n');
    // The memo's initial line and three more for each of the two polls: the request, an empty line
    // and the reply.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[1], QStringLiteral("<- :ID 2"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("-> :D012"))) << lines[3].toStdString();
    // The same button starts and stops the poll, so a second press has to switch the timer off.
    poll.SpeedButton1->click();
    EXPECT_FALSE(poll.Timer1->Enabled());
    // A tag outside the ports starts again at port 0.
    poll.Timer1->Tag = 9;
    poll.Timer1->Trigger();
    // The tick polled port 0 and moved on, which leaves 1 as the next port.
    EXPECT_EQ(poll.Timer1->Tag, 1);
}

// A period typed into the poll's field as a person types it (a text with a control character pasted)
// and "Пуск" pressed: a text that is no whole number of milliseconds from 1 to a day is refused with
// one box naming the field and its range, the button comes up again with the field holding the
// keyboard and its text, and no port is asked. The ends of the range start the poll at that period.
TEST_F(ServiceActions, ThePollRefusesAPeriodOutOfItsFieldAndAsksNothing) {
    main->AddDevice(bench.Open(Hub(1000)));
    const QString range = QStringLiteral("Введите целое число от 1 до 86400000.");
    // 86400001 is one above a day in milliseconds, and 2147483647 fits an int but not the field's
    // range. The 300 sevens and the text with a tab also test how the message displays a value.
    const std::vector<QString> cases{"0",   "-1",  "1e300", "2147483647",       "86400001", "",
                                     "abc", "NaN", "1,5",   QString(300, u'7'), "5\t0"};
    for (const QString& typed : cases) {
        SCOPED_TRACE(typed.left(20).toStdString());
        // Each variable starts at the opposite of what is expected, so the checks fail if the
        // callback never runs.
        bool down = true, ticking = true, focused = false;
        QString kept;
        // Set up before the action is triggered, because the trigger does not return until the
        // dialog closes. The callback copies the state it finds, and the checks run after the
        // dialog is gone.
        WhenModal<TfmID>([&](TfmID* poll) {
            // A widget has keyboard focus only in the active window, so without this the focus
            // check below could fail for a reason unrelated to the form.
            QApplication::setActiveWindow(poll);
            poll->edTO->setFocus();
            poll->edTO->selectAll();
            // The selection is deleted outright because the empty case types nothing that would
            // replace it.
            QTest::keyClick(poll->edTO, Qt::Key_Delete);
            // A Tab key press would move the focus to another widget instead of entering a
            // character, so a text holding one is pasted.
            if (typed.contains(u'\t')) {
                QApplication::clipboard()->setText(typed);
                QTest::keyClick(poll->edTO, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(poll->edTO, typed);
            }
            // Cleared just before the press, so that the calls counted afterwards are those this
            // press caused.
            answers.Clear();
            QTest::mouseClick(poll->SpeedButton1, Qt::LeftButton);
            down = poll->SpeedButton1->isChecked();
            ticking = poll->Timer1->Enabled();
            focused = poll->edTO->hasFocus();
            kept = poll->edTO->text();
            // Ends the modal loop; until then the trigger below is still waiting.
            poll->reject();
        });
        ASSERT_TRUE(main->alMain->Trigger(main->acMeasureID));
        // The message shortens a long value to its first 40 characters and three dots, and shows a
        // tab as a question mark: "5\t0" reads "5?0". The field itself keeps the full text, which
        // is compared with typed below.
        const QString shown =
            typed.size() > 40 ? typed.left(40) + QStringLiteral("...") : QString(typed).replace(u'\t', u'?');
        const QString box =
            typed.isEmpty()
                ? QStringLiteral("Поле \"Период опроса, мс\" не заполнено.\r\n") + range
                : QStringLiteral("Поле \"Период опроса, мс\": значение \"%1\" не принято.\r\n").arg(shown) +
                      range;
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].text.toStdString(), box.toStdString());
        EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
        EXPECT_FALSE(down);
        EXPECT_FALSE(ticking);
        EXPECT_TRUE(focused);
        EXPECT_EQ(kept, typed);
    }
    EXPECT_TRUE(Matching(bench.Host(0).Requests(), "ID ").empty());

    for (const char* typed : {"1", "86400000"}) {
        int interval = 0;
        bool ticking = false;
        WhenModal<TfmID>([&](TfmID* poll) {
            poll->edTO->setFocus();
            poll->edTO->selectAll();
            // Typing replaces the selected text, so these two cases need no separate delete.
            QTest::keyClicks(poll->edTO, QString::fromLatin1(typed));
            answers.Clear();
            QTest::mouseClick(poll->SpeedButton1, Qt::LeftButton);
            // Read while the poll is running, between the press that starts it and the press that
            // stops it. The stop comes before the dialog closes.
            interval = poll->Timer1->Interval();
            ticking = poll->Timer1->Enabled();
            QTest::mouseClick(poll->SpeedButton1, Qt::LeftButton);
            poll->reject();
        });
        ASSERT_TRUE(main->alMain->Trigger(main->acMeasureID));
        EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join('|').toStdString();
        EXPECT_TRUE(ticking) << typed;
        EXPECT_EQ(interval, QByteArray(typed).toInt());
    }
}

TEST_F(ServiceActions, WithoutADeviceThePollAndTheConsoleSaySo) {
    // The enabled states are brought up to date before they are read, here for no device and again
    // after one is added.
    main->alMain->updateAll();
    // The poll and the console stay available without a device and explain themselves with a
    // message when used, while the firmware update is disabled.
    EXPECT_TRUE(main->Action(QStringLiteral("acMeasureID"))->isEnabled());
    EXPECT_TRUE(main->Action(QStringLiteral("acMeasureCmd"))->isEnabled());
    EXPECT_FALSE(main->Action(QStringLiteral("acMeasureFlash"))->isEnabled());
    ASSERT_TRUE(main->alMain->Trigger(main->acMeasureID));
    ASSERT_TRUE(main->alMain->Trigger(main->acMeasureCmd));
    ASSERT_EQ(answers.Calls().size(), 2u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Измерительные устройства не подключены."));
    main->AddDevice(bench.Open(Hub(1000)));
    main->alMain->updateAll();
    for (const char* name :
         {"acMeasureReset", "acMeasureInfo", "acMeasureTest", "acMeasureParams", "acMeasureFlash"})
        EXPECT_TRUE(main->Action(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(ServiceActions, FirmwareGoesToTheChosenDeviceBlockByBlock) {
    main->AddDevice(bench.Open(Hub(1000)));
    answers.AnswerText(TestData(QStringLiteral("service/hundred.s19")));
    const QString current = QDir::currentPath();
    // The action writes firmware.inc relative to the current directory, so it runs inside the
    // test's folder. The directory belongs to the whole process and is restored before the checks.
    QDir::setCurrent(folder.Folder());
    // EXPECT and not ASSERT: a failed ASSERT would leave the test here with the directory still
    // changed.
    EXPECT_TRUE(main->alMain->Trigger(main->acMeasureFlash));
    QDir::setCurrent(current);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Обновление прошивки..."));
    EXPECT_EQ(answers.Calls()[0].value, QStringLiteral(".\\firmware.s19"));
    std::string bytes;
    // Builds the hex text of the bytes 0 to 99, two digits each, "000102" up to "63": 200 digits
    // in all. The first block takes 112 of them, which is 56 bytes, and the second the other 88.
    for (int i = 0; i < 100; ++i)
        bytes += QStringLiteral("%1").arg(i, 2, 16, QChar(u'0')).toUpper().toStdString();
    // The addresses travel in decimal: 4096 is 0x1000, and 4152 is 56 bytes further.
    EXPECT_EQ(Matching(RequestsUpTo(bench.Host(0), "BOOT -1 00"), "BOOT"),
              (std::vector<std::string>{"BOOT 4096 " + bytes.substr(0, 112), "BOOT 4152 " + bytes.substr(112),
                                        "BOOT -1 00"}));
    EXPECT_TRUE(folder.Read(QStringLiteral("firmware.inc")).startsWith("static DWORD Addr = 0x1000;\r\n"));
    EXPECT_FALSE(main->IsBusy());
}

TEST_F(ServiceActions, TheLanguageMenuStoresTheChoiceForTheNextStart) {
    folder.Write(QStringLiteral("English.lng"),
                 "[Language]\r\nID=1033\r\n[fmMain]\r\nmiFile.Caption=&File\r\n");
    folder.Write(QStringLiteral("Deutsch.lng"), "[Language]\r\nID=1031\r\n");
    // The window is built anew because the language files were written after the fixture's own
    // window was made.
    main = std::make_unique<TfmMain>(nullptr, 1);
    QList<QAction*> items = main->miFileLanguage->actions();
    // The forms' own language comes first, then the files by name, so Deutsch is item 1 and
    // English item 2. The object names carry the same positions.
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i]->objectName(), QStringLiteral("miFileLanguage%1").arg(i));
    EXPECT_EQ(items[0]->text(), QStringLiteral("Русский"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("English"));
    EXPECT_TRUE(items[0]->isChecked());

    // The checked item: nothing written, nothing shown.
    items[0]->trigger();
    EXPECT_TRUE(answers.Calls().empty());
    // The settings file must not gain the key, even with the value already in effect.
    EXPECT_FALSE(folder.Read(QStringLiteral("tarvel.cfg")).contains("LanguageID"));

    items[2]->trigger();
    // What is stored is the identifier from the file's header and not the menu position, so adding
    // another language file would not change its meaning.
    EXPECT_TRUE(folder.Read(QStringLiteral("tarvel.cfg")).contains("LanguageID=1033"));
    // The check mark moves at once although the texts do not: the menu shows the stored choice,
    // and the window keeps the language it was built in.
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text,
              QStringLiteral("Перезапустите программу, чтобы изменения вступили в силу."));
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(answers.Calls()[0].flags, unsigned(MB_ICONINFORMATION | MB_LAB_STYLE));
    // Still the current language until the next start.
    EXPECT_EQ(main->mmMain->actions()[0]->text(), QStringLiteral("&Файл"));

    // The next main window starts in the stored language.
    main = std::make_unique<TfmMain>(nullptr, 1);
    EXPECT_EQ(main->mmMain->actions()[0]->text(), QStringLiteral("&File"));
    EXPECT_TRUE(main->miFileLanguage->actions()[2]->isChecked());
    // The old window is destroyed before the settings file is replaced, so nothing it does while
    // closing can alter the new contents.
    main.reset();
    folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\n");
    // Settings without a LanguageID bring back the forms' own language, even though the window
    // before this one ran in English in the same process.
    main = std::make_unique<TfmMain>(nullptr, 1);
    EXPECT_EQ(main->mmMain->actions()[0]->text(), QStringLiteral("&Файл"));
}
