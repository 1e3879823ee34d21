// The device parameter editors: the amplifier calculation, the zero levels, and the configurator of a
// sensor window on a simulated sensor, its fixed keys and its own parameter list read and written back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "ActionList.h"
#include "Device.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "Settings.h"
#include "SimConfig.h"
#include "SimHubWindow.h"
#include "SimPtyHost.h"
#include "Sleeper.h"
#include "TValueListEditor.h"
#include "TestFolder.h"
#include "TfmCorrector.h"
#include "TfmGain.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "TfmSetZero.h"
#include "WhenModal.h"

namespace {

QStringList Rows(const TValueListEditor* list) {
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r) rows << list->Key(r) + u'=' + list->item(r, 1)->text();
    return rows;
}

void SetRows(TfmCorrector& dialog, const QStringList& rows) {
    dialog.vleData->setRowCount(0);
    for (const QString& row : rows) dialog.vleData->SetValue(row.section(u'=', 0, 0), row.section(u'=', 1));
}

}  // namespace

// The stage pair nearest the wanted amplification; ties keep the earlier pair.
TEST(GainSearch, NearestPair) {
    struct Case {
        double wanted;
        const char* first;
        const char* second;
        double error;
    };
    const Case cases[] = {
        {70, "4.000", "17.5", 0}, {1280, "6.400", "200", 0}, {100, "4.000", "25", 0},
        {140, "4.000", "35", 0},  {1279, "6.400", "200", 1}, {71, "4.060", "17.5", 0.05},
        {400, "4.000", "100", 0},
    };
    TfmGain gain(nullptr);
    ASSERT_EQ(gain.cbFirstGain->count(), 128);
    EXPECT_EQ(gain.cbFirstGain->itemText(0), QStringLiteral("4.000"));
    EXPECT_EQ(gain.cbFirstGain->itemText(127), QStringLiteral("6.400"));
    ASSERT_EQ(gain.cbSecondGain->count(), 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        int i = -1, j = -1;
        EXPECT_NEAR(TfmGain::BestPair(c.wanted, &i, &j), c.error, 1e-9);
        EXPECT_EQ(gain.cbFirstGain->itemText(i), QString::fromLatin1(c.first));
        EXPECT_EQ(gain.cbSecondGain->itemText(j), QString::fromLatin1(c.second));
    }
}

// Typing recomputes; a bad amplification is reported once the edit has lost the focus, never while
// the user types.
TEST(GainSearch, TheWantedAmplificationIsCheckedWhenTheEditIsLeft) {
    ScriptedAnswerer answers;
    TfmGain gain(nullptr);
    EXPECT_EQ(gain.windowTitle(), QStringLiteral("Расчет усилителя"));
    EXPECT_EQ(gain.edError->text(), QStringLiteral("<?\?\?>"));
    EXPECT_FALSE(gain.cbFirstGain->isEnabled());
    EXPECT_FALSE(gain.cbSecondGain->isEnabled());
    EXPECT_EQ(gain.udOffset->minimum(), 0);
    EXPECT_EQ(gain.udOffset->maximum(), 255);

    gain.lbeCoeff->setText(QStringLiteral("1000,5"));
    EXPECT_EQ(gain.edError->text(),
              FormatFloat(QStringLiteral("0.000"), gain.SelectedGain()) + QStringLiteral(" (Error=") +
                  FormatFloat(QStringLiteral("0.000"), std::abs(gain.SelectedGain() - 1000.5)) + u')');
    EXPECT_TRUE(answers.Calls().empty());

    struct Case {
        const char* text;
        const char* message;  // nullptr: none
    };
    for (const Case& c :
         {Case{"abc", "Поле \"Коэффициент\": значение \"abc\" не принято.\r\nВведите число от 70 до 1280."},
          Case{"69.9", "Поле \"Коэффициент\": значение \"69.9\" не принято.\r\nВведите число от 70 до 1280."},
          Case{"1280.5",
               "Поле \"Коэффициент\": значение \"1280.5\" не принято.\r\nВведите число от 70 до 1280."},
          Case{"", "Поле \"Коэффициент\" не заполнено.\r\nВведите число от 70 до 1280."},
          Case{"70", nullptr}}) {
        SCOPED_TRACE(c.text);
        answers.Clear();
        gain.lbeCoeff->setText(QString::fromUtf8(c.text));
        ASSERT_EQ(answers.Calls().size(), c.message ? 1u : 0u);
        if (!c.message) continue;
        EXPECT_EQ(answers.Calls()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
        EXPECT_EQ(answers.Calls()[0].flags & MB_ICONWARNING, unsigned(MB_ICONWARNING));
    }

    // With the focus in the edit nothing is said; leaving it says it.
    gain.show();
    gain.activateWindow();
    QApplication::setActiveWindow(&gain);
    gain.lbeCoeff->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(gain.lbeCoeff->hasFocus());
    answers.Clear();
    QTest::keyClicks(gain.lbeCoeff, QStringLiteral("x"));
    EXPECT_TRUE(answers.Calls().empty());
    gain.udOffset->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(
        answers.Calls()[0].text,
        QStringLiteral("Поле \"Коэффициент\": значение \"x\" не принято.\r\nВведите число от 70 до 1280."));
    EXPECT_TRUE(gain.lbeCoeff->hasFocus()) << "the focus goes back to the edit";
}

// The amplifier button: shown with any amplifier row; OK in the calculation writes back only the
// rows the sensor has.
TEST(Corrector, AmplifierCalculationWritesTheRowsThatExist) {
    struct Case {
        QStringList rows;
        bool button;
        QStringList after;  // after the calculation asked for 100 with offset 9
    };
    const Case cases[] = {
        {{"GAIN_ST1=3", "GAIN_ST2=2", "OUT_OFFSET=7", "NOISE=1"},
         true,
         {"GAIN_ST1=0", "GAIN_ST2=1", "OUT_OFFSET=9", "NOISE=1"}},
        {{"OUT_OFFSET=7"}, true, {"OUT_OFFSET=9"}},
        {{"NOISE=1"}, false, {"NOISE=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.join(' ').toStdString());
        TfmCorrector dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Конфигуратор"));
        EXPECT_EQ(dialog.vleData->KeyTitle(), QStringLiteral("Ключ"));
        EXPECT_EQ(dialog.vleData->ValueTitle(), QStringLiteral("Значение"));
        SetRows(dialog, c.rows);
        dialog.FormShow();
        EXPECT_EQ(dialog.sbCalc->isVisibleTo(&dialog), c.button);
        if (!c.button) continue;
        int first = -1, second = -1, offset = -1;
        QString coeff, error;
        WhenModal<TfmGain>([&](TfmGain* g) {
            first = g->cbFirstGain->currentIndex();
            second = g->cbSecondGain->currentIndex();
            offset = g->udOffset->value();
            coeff = g->lbeCoeff->text();
            error = g->edError->text();
            g->lbeCoeff->setText(QStringLiteral("100"));
            g->udOffset->setValue(9);
            g->bbOK->click();
        });
        dialog.sbCalcClick();
        if (c.rows.size() > 1) {
            EXPECT_EQ(first, 3);
            EXPECT_EQ(second, 2);
            EXPECT_EQ(coeff, FormatFloat(QStringLiteral("0.000"), 4.045 * 35));
        } else {
            EXPECT_EQ(first, 0);  // missing rows count as 0
            EXPECT_EQ(second, 0);
            EXPECT_EQ(coeff, FormatFloat(QStringLiteral("0.000"), 70));
        }
        EXPECT_EQ(offset, 7);
        EXPECT_EQ(error, coeff + QStringLiteral(" (Error=0.000)"));
        EXPECT_EQ(Rows(dialog.vleData), c.after);

        // Cancel leaves the rows.
        WhenModal<TfmGain>([](TfmGain* g) {
            g->lbeCoeff->setText(QStringLiteral("1280"));
            g->bbCancel->click();
        });
        dialog.sbCalcClick();
        EXPECT_EQ(Rows(dialog.vleData), c.after);
    }
}

// A double click on a reading makes it the axis's zero level; an empty reading removes the row.
TEST(SetZero, ADoubleClickTakesTheReading) {
    TfmSetZero dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Установка уровней"));
    SetRows(dialog, {"ZERO_X=1", "NOISE=2"});
    dialog.ZERO_X->setText(QStringLiteral("-3"));
    dialog.ZERO_Y->setText(QStringLiteral("512"));
    dialog.show();
    QTest::mouseDClick(dialog.ZERO_Y, Qt::LeftButton);
    QTest::mouseDClick(dialog.ZERO_X, Qt::LeftButton);
    EXPECT_EQ(Rows(dialog.vleData), QStringList({"ZERO_X=-3", "NOISE=2", "ZERO_Y=512"}));
    QTest::mouseDClick(dialog.ZERO_Z, Qt::LeftButton);  // empty, and no row: nothing
    dialog.ZERO_X->clear();
    QTest::mouseDClick(dialog.ZERO_X, Qt::LeftButton);
    EXPECT_EQ(Rows(dialog.vleData), QStringList({"NOISE=2", "ZERO_Y=512"}));
    EXPECT_TRUE(dialog.ZERO_X->isReadOnly());
    EXPECT_FALSE(dialog.sbCalc->isVisible());
}

// A zero level typed into its row and OK pressed: a text that is no number of the data-entry range, or
// an empty one, is refused with the row's box and range, the dialog stays open on that row and takes
// nothing; a level within the range, its ends included, is taken.
TEST(SetZero, OkRefusesAZeroLevelOutOfItsRange) {
    ScriptedAnswerer answers;
    const QString range = QStringLiteral("число от -1000000000 до 1000000000");
    struct Case {
        QString typed;
        bool taken;
    };
    const Case cases[] = {{"1e300", false},     {"2147483647", false}, {"-1000000000,5", false},
                          {"", false},          {"abc", false},        {"0,5.", false},
                          {"0", true},          {"-1", true},          {"-1000000000", true},
                          {"1000000000", true}, {"0,25", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TfmSetZero dialog(nullptr);
        SetRows(dialog, {"ZERO_X=1", "ZERO_Y=2", "ZERO_Z=3"});
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        // The person types into ZERO_Y's value and leaves it with Tab.
        dialog.vleData->setFocus();
        dialog.vleData->setCurrentCell(1, 1);
        QTest::keyClick(dialog.vleData, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Tab);
        ASSERT_EQ(dialog.vleData->item(1, 1)->text(), c.typed);
        answers.Clear();
        QTest::mouseClick(dialog.bbOK, Qt::LeftButton);
        if (c.taken) {
            EXPECT_TRUE(answers.Calls().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            continue;
        }
        const QString box =
            c.typed.isEmpty() ? QStringLiteral("Поле \"ZERO_Y\" не заполнено.\r\nВведите %1.").arg(range)
                              : QStringLiteral("Поле \"ZERO_Y\": значение \"%1\" не принято.\r\nВведите %2.")
                                    .arg(c.typed, range);
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Внимание"));
        EXPECT_EQ(answers.Calls()[0].text.toStdString(), box.toStdString());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.vleData->currentRow(), 1);
    }
}

namespace {

// A sensor window on port 1 of a simulated hub, reached through the main window's relay.
struct SensorOnHub : ::testing::Test, SimHubMain {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            Lay("[sensor]\nport=0\nmodel=T001\n"
                "[sensor]\nport=1\nmodel=T045\nparam.NOISE=3\nparam.FILTER=2\nparam.Alpha=1.5\n"
                "param.Mode=fast\n",
                {QStringLiteral("T001"), QStringLiteral("T045")}));
        window = new TfmMeasureMDI(main.get());
        window->Tag = 1;
        window->FNotifyClose = false;
        TfmMeasureMDI::ParamWriteSleep = [this](int ms) { pauses.push_back(ms); };
    }
    void TearDown() override {
        main.reset();
        TfmMeasureMDI::ParamWriteSleep = nullptr;
    }
    // Opens the dialog of the action and returns its rows; edit runs on the open dialog before OK.
    QStringList Open(QAction* action, std::function<void(TfmCorrector*)> edit, bool ok = true) {
        QStringList rows;
        bool button = false;
        WhenModal<TfmCorrector>([&](TfmCorrector* d) {
            rows = Rows(d->vleData);
            button = d->sbCalc->isVisible();
            EXPECT_EQ(d, window->FCorrector);
            if (edit) edit(d);
            ok ? d->bbOK->click() : d->bbCancel->click();
        });
        EXPECT_TRUE(window->alTools->Trigger(action));
        EXPECT_EQ(window->FCorrector, nullptr);
        sawAmplifierButton = button;
        return rows;
    }
    // The sensor commands the hub relayed to port 1 since the last call.
    std::vector<std::string> Relayed() {
        std::vector<std::string> out;
        const std::vector<std::string> all = host->Requests();
        for (size_t i = seen; i < all.size(); ++i)
            if (all[i].rfind("CONNECT 1 ", 0) == 0) out.push_back(all[i].substr(all[i].find(' ', 10) + 1));
        seen = all.size();
        return out;
    }
    ScriptedAnswerer answers;
    TfmMeasureMDI* window = nullptr;
    std::vector<int> pauses;
    bool sawAmplifierButton = false;
    size_t seen = 0;
};

}  // namespace

// Ctrl+Alt+Y: the 28 fixed keys asked in order, those the sensor does not have left out without an
// error box, the rows sent back as edited.
TEST_F(SensorOnHub, FixedParametersReadAndWrittenBack) {
    EXPECT_EQ(window->acCorrector->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+Y")));
    Relayed();
    const QStringList rows = Open(window->acCorrector, [](TfmCorrector* d) {
        d->vleData->SetValue(QStringLiteral("NOISE"), QStringLiteral("5"));
        d->vleData->SetValue(QStringLiteral("GAIN_ST2"), QStringLiteral("4"));
    });
    EXPECT_EQ(rows, QStringList({"GAIN_ST1=0", "GAIN_ST2=0", "OUT_OFFSET=0", "NOISE=3", "FILTER=2"}));
    EXPECT_TRUE(sawAmplifierButton);
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join('|').toStdString();
    const std::vector<std::string> sent = Relayed();
    const std::vector<std::string> asked(sent.begin(), sent.begin() + std::min<size_t>(28, sent.size()));
    ASSERT_EQ(asked.size(), 28u);
    EXPECT_EQ(asked.front(), "ID=?");
    EXPECT_EQ(asked[4], "NOISE=?");
    EXPECT_EQ(asked.back(), "LOST_PACKETS=?");
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 28, sent.end()),
              (std::vector<std::string>{"GAIN_ST1=0", "GAIN_ST2=4", "OUT_OFFSET=0", "NOISE=5", "FILTER=2"}));

    // Read back: the sensor keeps what was written; Cancel sends nothing.
    EXPECT_EQ(Open(window->acCorrector, nullptr, false),
              QStringList({"GAIN_ST1=0", "GAIN_ST2=4", "OUT_OFFSET=0", "NOISE=5", "FILTER=2"}));
    EXPECT_EQ(Relayed().size(), 28u);
    EXPECT_TRUE(pauses.empty());
}

// Ctrl+Alt+P: the sensor's own parameter list, named by the sensor, read as variable-length replies
// and written back with a pause after each.
TEST_F(SensorOnHub, OwnParametersReadAndWrittenBack) {
    EXPECT_EQ(window->acParams->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    Relayed();
    const QStringList rows = Open(window->acParams, [](TfmCorrector* d) {
        d->vleData->SetValue(QStringLiteral("Alpha"), QStringLiteral("2,5"));
    });
    EXPECT_EQ(rows, QStringList({"Alpha=1.5", "Mode=fast"}));
    EXPECT_FALSE(sawAmplifierButton);
    EXPECT_EQ(Relayed(), (std::vector<std::string>{"PARAM_COUNT", "PARAM=0", "PARAM=1", "Alpha=?", "Mode=?",
                                                   "Alpha=2,5", "Mode=fast"}));
    EXPECT_EQ(pauses, (std::vector<int>{200, 200}));
    EXPECT_EQ(Open(window->acParams, nullptr, false), QStringList({"Alpha=2,5", "Mode=fast"}));
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join('|').toStdString();
}

// A configurator's value typed into its row as a person does (a text with a control character pasted)
// and OK pressed: the amplifier's rows take a whole number of their lists, a row that held a number a
// number the data-entry modes take, any row a text without a control character. A refused value leaves
// one box naming the row and its range (or the control character), the dialog open on the row, and
// nothing sent; a taken one goes to the sensor as typed.
TEST_F(SensorOnHub, ConfiguratorRefusesARowOutOfItsRange) {
    struct Case {
        QAction* action;
        const char* key;
        QString typed;
        const char* range;  // null: a text row, refused only for a control character
        bool taken;
    };
    const char* whole127 = "целое число от 0 до 127";
    const char* whole7 = "целое число от 0 до 7";
    const char* whole255 = "целое число от 0 до 255";
    const char* any = "число от -1000000000 до 1000000000";
    QAction* fixed = window->acCorrector;
    QAction* own = window->acParams;
    std::vector<Case> cases;
    for (const char* bad : {"-1", "128", "1e300", "2147483647", "", "abc", "1\t2", "1.5"})
        cases.push_back({fixed, "GAIN_ST1", QString::fromLatin1(bad), whole127, false});
    for (const char* bad : {"8", "-1"})
        cases.push_back({fixed, "GAIN_ST2", QString::fromLatin1(bad), whole7, false});
    for (const char* bad : {"256", "-1"})
        cases.push_back({fixed, "OUT_OFFSET", QString::fromLatin1(bad), whole255, false});
    for (const char* bad : {"1e300", "2147483647", "", "abc", "1\t2"})
        cases.push_back({fixed, "NOISE", QString::fromLatin1(bad), any, false});
    for (const char* bad : {"", "abc"}) cases.push_back({own, "Alpha", QString::fromLatin1(bad), any, false});
    cases.push_back({own, "Mode", QStringLiteral("fa\tst"), nullptr, false});
    const Case ends[] = {
        {fixed, "GAIN_ST1", "0", whole127, true},   {fixed, "GAIN_ST1", "127", whole127, true},
        {fixed, "GAIN_ST2", "7", whole7, true},     {fixed, "OUT_OFFSET", "255", whole255, true},
        {fixed, "NOISE", "-1000000000", any, true}, {fixed, "NOISE", "1000000000", any, true},
        {own, "Alpha", "2,5", any, true},           {own, "Mode", "slow", nullptr, true}};
    cases.insert(cases.end(), std::begin(ends), std::end(ends));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.typed.toStdString());
        bool open = false, accepted = false;
        int row = -1, currentRow = -2;
        std::vector<std::string> queried;
        WhenModal<TfmCorrector>([&](TfmCorrector* d) {
            Relayed();  // the rows' questions, asked before the dialog showed
            QApplication::setActiveWindow(d);
            row = d->RowOf(QString::fromLatin1(c.key));
            ASSERT_GE(row, 0);
            d->vleData->setFocus();
            d->vleData->setCurrentCell(row, 1);
            QTest::keyClick(d->vleData, Qt::Key_F2);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Delete);
            if (c.typed.contains(u'\t')) {
                QApplication::clipboard()->setText(c.typed);
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(editor, c.typed);
            }
            QTest::keyClick(editor, Qt::Key_Tab);
            EXPECT_EQ(d->vleData->item(row, 1)->text(), c.typed);
            answers.Clear();
            QTest::mouseClick(d->bbOK, Qt::LeftButton);
            open = d->isVisible();
            accepted = d->result() == QDialog::Accepted;
            currentRow = d->vleData->currentRow();
            if (open) d->bbCancel->click();
        });
        EXPECT_TRUE(window->alTools->Trigger(c.action));
        const std::vector<std::string> sent = Relayed();
        if (c.taken) {
            EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join('|').toStdString();
            EXPECT_TRUE(accepted);
            const std::string command = std::string(c.key) + "=" + c.typed.toStdString();
            EXPECT_NE(std::find(sent.begin(), sent.end(), command), sent.end());
            continue;
        }
        QString box;
        if (!c.range)
            box = QStringLiteral(
                "Введённый текст содержит управляющий символ и не может быть передан датчику.");
        else if (c.typed.isEmpty())
            box = QStringLiteral("Поле \"%1\" не заполнено.\r\nВведите %2.")
                      .arg(QString::fromLatin1(c.key), QString::fromUtf8(c.range));
        else
            box = QStringLiteral("Поле \"%1\": значение \"%2\" не принято.\r\nВведите %3.")
                      .arg(QString::fromLatin1(c.key), QString(c.typed).replace(u'\t', u'?'),
                           QString::fromUtf8(c.range));
        ASSERT_EQ(answers.Calls().size(), 1u);
        EXPECT_EQ(answers.Calls()[0].text.toStdString(), box.toStdString());
        EXPECT_EQ(answers.Calls()[0].caption,
                  c.range ? QStringLiteral("Внимание") : QStringLiteral("Ошибка"));
        EXPECT_TRUE(open);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(currentRow, row);
        EXPECT_TRUE(sent.empty()) << sent.front();
    }
}

// A row the person leaves as the sensor gave it goes back as it was, even beyond what a typed value may
// be; a changed row is checked.
TEST(Corrector, ARowAsTheSensorGaveItGoesBackAsItWas) {
    ScriptedAnswerer answers;
    TfmCorrector dialog(nullptr);
    SetRows(dialog, {"GAIN_ST1=200", "LIMIT=5000000000", "NOISE=3"});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.vleData->setFocus();
    dialog.vleData->setCurrentCell(2, 1);
    QTest::keyClick(dialog.vleData, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("4"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::mouseClick(dialog.bbOK, Qt::LeftButton);
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join('|').toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Rows(dialog.vleData), QStringList({"GAIN_ST1=200", "LIMIT=5000000000", "NOISE=4"}));
}

// Ctrl+Alt+N: a serial number typed with a control character is refused with its box and asked again
// with the same text; the device receives only the number finally taken, as eight characters.
TEST_F(SensorOnHub, ASerialNumberWithAControlCharacterIsAskedAgain) {
    answers.AnswerText(QStringLiteral("12\r\nZERO"));
    answers.Answer(IDOK);
    answers.AnswerText(QStringLiteral("12\t"));
    answers.Answer(IDOK);
    answers.AnswerText(QStringLiteral("5678"));
    const size_t from = host->Requests().size();
    EXPECT_TRUE(window->alTools->Trigger(window->acSetNumber));
    // The serial number requests the device received since (the main window sends it once the
    // question has ended).
    const auto serials = [&] {
        std::vector<std::string> out;
        const std::vector<std::string> all = host->Requests();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].rfind("N ", 0) == 0) out.push_back(all[i]);
        return out;
    };
    for (int i = 0; i < 200 && serials().empty(); ++i) QTest::qWait(10);
    EXPECT_EQ(serials(), std::vector<std::string>{"N 00005678"});
    const QString refusal =
        QStringLiteral("Введённый текст содержит управляющий символ и не может быть передан датчику.");
    ASSERT_EQ(answers.Calls().size(), 5u);
    EXPECT_EQ(answers.Calls()[1].text, refusal);
    EXPECT_EQ(answers.Calls()[2].value, QStringLiteral("12\r\nZERO"));
    EXPECT_EQ(answers.Calls()[3].text, refusal);
    EXPECT_EQ(answers.Calls()[4].value, QStringLiteral("12\t"));
    EXPECT_EQ(window->GetSerialNumber(), QStringLiteral("5678"));
}
