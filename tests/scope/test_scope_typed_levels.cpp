// The oscilloscopes' trigger levels typed as a person does into their settings dialogs, opened by the
// windows' own actions on simulated sensors of a hub: a level out of the range the window's trigger
// takes (an ADC code for the two-channel oscilloscope, volts for the others) is refused with one box
// naming the field and its range, the dialog stays open on the field and the sensor receives nothing;
// the range's ends are taken and sent as before.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <optional>

#include "ActionList.h"
#include "Device.h"
#include "Dialogs.h"
#include "NumberFormat.h"
#include "Settings.h"
#include "SimConfig.h"
#include "SimHubWindow.h"
#include "SimPtyHost.h"
#include "Sleeper.h"
#include "TestFolder.h"
#include "TfmL149.h"
#include "TfmL149_Params.h"
#include "TfmMain.h"
#include "TfmV949.h"
#include "TfmV949_Params.h"
#include "TfmY747.h"
#include "TfmY747_Params.h"
#include "WhenModal.h"

namespace {

// A text typed into the field: the bad ones are refused, the ends taken and sent as `sent`.
struct LevelCase {
    QString typed;
    const char* sent;    // the command the taken level goes as; null for a refused one
    bool enter = false;  // confirmed with Enter in the field rather than a click on OK
};

// The three oscilloscopes on ports 0 (L149), 1 (V949) and 2 (Y747) of a simulated hub, reached through
// the main window's relay.
struct ScopesOnHub : ::testing::Test, SimHubMain {
    void SetUp() override {
        saved = DecimalSeparator();
        SetDecimalSeparator(u'.');
        ASSERT_NO_FATAL_FAILURE(
            Lay("[sensor]\nport=0\nmodel=L149\n[sensor]\nport=1\nmodel=V949\n"
                "[sensor]\nport=2\nmodel=Y747\n",
                {QStringLiteral("L149"), QStringLiteral("V949"), QStringLiteral("Y747")}));
    }
    void TearDown() override {
        main.reset();
        SetDecimalSeparator(saved);
    }
    template <class W>
    W* Open(int port) {
        auto* window = new W(main.get());
        window->Tag = port;
        window->FNotifyClose = false;
        return window;
    }
    // The commands the hub relayed to the port since index from of all it received.
    std::vector<std::string> Relayed(int port, size_t from) const {
        const std::string head = "CONNECT " + std::to_string(port) + " ";
        std::vector<std::string> out;
        const std::vector<std::string> all = host->Requests();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].rfind(head, 0) == 0) out.push_back(all[i].substr(all[i].find(' ', head.size()) + 1));
        return out;
    }

    // Presses the action as a click does; in the dialog it opens, reset sets good settings, the text
    // is typed into edit as a person does (a text with a control character pasted) and OK pressed
    // (or Enter in the field).
    // A refused text leaves one box, naming the field and range, and the dialog open on the field,
    // which Cancel then closes: the sensor received nothing from the dialog's opening on. A taken one
    // closes the dialog and its level command reaches the sensor.
    template <class D>
    void ExpectLevels(QAction* action, TActionList* actions, int port,
                      const std::function<QLineEdit*(D*)>& reset, const QString& range,
                      const std::vector<LevelCase>& cases) {
        for (const LevelCase& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            std::optional<ScriptedAnswerer> answers;
            std::vector<DialogCall> calls;
            bool open = false, focused = false, accepted = false;
            size_t opened = 0;
            WhenModal<D>([&](D* d) {
                opened = host->Requests().size();
                // Boxes are answered from now on; the dialog itself showed as it does to a person.
                answers.emplace();
                QLineEdit* edit = reset(d);
                QApplication::setActiveWindow(d);
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                if (c.typed.contains(u'\t')) {
                    QApplication::clipboard()->setText(c.typed);
                    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                } else {
                    QTest::keyClicks(edit, c.typed);
                }
                EXPECT_EQ(edit->text(), c.typed);
                if (c.enter)
                    QTest::keyClick(edit, Qt::Key_Return);
                else
                    QTest::mouseClick(d->bbOK, Qt::LeftButton);
                calls = answers->Calls();
                open = d->isVisible();
                // An editable list's own edit, or the list that stands for it.
                focused = edit->hasFocus() || d->focusWidget() == edit || d->focusWidget() == edit->parent();
                accepted = d->result() == QDialog::Accepted;
                // An editable list keeps no typed text among its items.
                if (auto* list = qobject_cast<QComboBox*>(edit->parent())) {
                    EXPECT_EQ(list->count(), 0);
                }
                if (open) d->bbCancel->click();
            });
            ASSERT_TRUE(actions->Trigger(action));
            answers.reset();
            const std::vector<std::string> sent = Relayed(port, opened);
            if (c.sent) {
                EXPECT_TRUE(calls.empty());
                EXPECT_TRUE(accepted);
                EXPECT_FALSE(open);
                EXPECT_NE(std::find(sent.begin(), sent.end(), std::string(c.sent)), sent.end());
                continue;
            }
            const QString box =
                c.typed.isEmpty()
                    ? QStringLiteral("Поле \"Уровень запуска\" не заполнено.\r\nВведите %1.").arg(range)
                    : QStringLiteral("Поле \"Уровень запуска\": значение \"%1\" не принято.\r\nВведите %2.")
                          .arg(QString(c.typed).replace(u'\t', u'?'), range);
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].caption, QStringLiteral("Внимание"));
            EXPECT_EQ(calls[0].text.toStdString(), box.toStdString());
            EXPECT_TRUE(open);
            EXPECT_TRUE(focused);
            EXPECT_FALSE(accepted);
            EXPECT_TRUE(sent.empty()) << sent.front();
        }
    }

    QChar saved;
};

// The bad texts every level refuses.
std::vector<LevelCase> Refused(std::initializer_list<const char*> outside) {
    std::vector<LevelCase> cases;
    for (const char* typed : outside) cases.push_back({QString::fromLatin1(typed), nullptr});
    for (const char* typed : {"1e300", "2147483647", "", "abc", "1\t2"})
        cases.push_back({QString::fromLatin1(typed), nullptr});
    return cases;
}

}  // namespace

// The two-channel oscilloscope's level is the trigger channel's 12-bit code, typed as a whole number.
TEST_F(ScopesOnHub, TwoChannelLevelIsACodeOfTwelveBits) {
    TfmL149* window = Open<TfmL149>(0);
    std::vector<LevelCase> cases = Refused({"-1", "4096", "2048.5"});
    cases.push_back({"9999", nullptr, true});
    cases.push_back({"0", "START_LEVEL=0"});
    cases.push_back({"4095", "START_LEVEL=4095"});
    ExpectLevels<TfmL149_Params>(
        window->acToolsDumbProperties, window->alTools, 0,
        [](TfmL149_Params* p) {
            p->cbMode->setCurrentIndex(1);
            return p->cbStartupLevel->lineEdit();
        },
        QStringLiteral("целое число от 0 до 4095"), cases);
}

// The voltage oscilloscope's level is in volts within the trigger channel's range at its sensitivity:
// ±5 V at 1 V per division, ±1.65 V at 0.3 V per division.
TEST_F(ScopesOnHub, VoltageOscilloscopeLevelIsWithinTheTriggerChannelsRange) {
    TfmV949* window = Open<TfmV949>(1);
    std::vector<LevelCase> cases = Refused({"-5.0001", "5.5"});
    cases.push_back({"-5", "START_LEVEL=0"});
    cases.push_back({"5", "START_LEVEL=4095"});
    ExpectLevels<TfmV949_Params>(
        window->acToolsDumbProperties, window->alTools, 1,
        [](TfmV949_Params* p) {
            p->cbMode->setCurrentIndex(1);
            p->cbChStartup->setCurrentIndex(1);
            p->cbGain1->setCurrentIndex(2);
            return p->cbStartupLevel->lineEdit();
        },
        QStringLiteral("число от -5 до 5"), cases);
    ExpectLevels<TfmV949_Params>(window->acToolsDumbProperties, window->alTools, 1,
                                 [](TfmV949_Params* p) {
                                     p->cbMode->setCurrentIndex(1);
                                     p->cbChStartup->setCurrentIndex(0);
                                     p->cbGain0->setCurrentIndex(0);
                                     p->cbGain1->setCurrentIndex(4);
                                     return p->cbStartupLevel->lineEdit();
                                 },
                                 QStringLiteral("число от -1.65 до 1.65"),
                                 {{"1.66", nullptr},
                                  {"-2", nullptr, true},
                                  {"-1.65", "START_LEVEL=0"},
                                  {"1.65", "START_LEVEL=4095", true}});
}

// The voltage sensor's level is in volts within the range its sensitivity gives the screen's ten
// divisions: ±10 V at 2 V per division, ±1 V at 0.2 V per division; it goes as typed.
TEST_F(ScopesOnHub, VoltageSensorLevelIsWithinTheChosenRange) {
    TfmY747* window = Open<TfmY747>(2);
    std::vector<LevelCase> cases = Refused({"-10.5", "11"});
    cases.push_back({"-10", "THRESHOLD=-10"});
    cases.push_back({"10", "THRESHOLD=10"});
    cases.push_back({"2,5", "THRESHOLD=2,5"});
    cases.push_back({"-11", nullptr, true});
    cases.push_back({"-2,5", "THRESHOLD=-2,5", true});
    ExpectLevels<TfmY747_Params>(
        window->acSetParams, window->alTools, 2,
        [](TfmY747_Params* p) {
            p->cbVoltPerDiv->setCurrentIndex(0);
            return p->edLevel;
        },
        QStringLiteral("число от -10 до 10"), cases);
    ExpectLevels<TfmY747_Params>(window->acSetParams, window->alTools, 2,
                                 [](TfmY747_Params* p) {
                                     p->cbVoltPerDiv->setCurrentIndex(3);
                                     return p->edLevel;
                                 },
                                 QStringLiteral("число от -1 до 1"),
                                 {{"1.5", nullptr}, {"-1", "THRESHOLD=-1"}, {"1", "THRESHOLD=1"}});
}
