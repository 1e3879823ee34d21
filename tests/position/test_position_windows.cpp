// The position window with its drive and the turbidity window in-process, against scripted replies:
// the readiness question and its bounded wait, stepping, the zero, the start command, the markers'
// readouts, the hand-over to the induction-versus-distance window, and the turbidity window's
// averaging, continued curve and set-up.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "Exceptions.h"
#include "PositionTestSupport.h"
#include "TfmBX.h"
#include "TfmL947.h"
#include "TfmR564.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tDriveBar.h"

namespace {

const QString kReady = QStringLiteral("READY=?");

}  // namespace

// "Y" makes the drive ready; "N", an empty answer, and no answer at all (after the bounded wait) do
// not.
TEST(PositionWindow, ReadinessAnswers) {
    struct Case {
        const char* answer;  // null: nothing reaches the window
        bool ready;
        bool waitsTheLimit;
    };
    for (const Case& c : {Case{"Y", true, false}, Case{"N", false, false}, Case{"", false, false},
                          Case{nullptr, false, true}}) {
        Window<TfmL947> win(QStringLiteral("L947"));
        if (c.answer)
            win.Reply(kReady, {QString::fromLatin1(c.answer)});
        else
            win.relay.Silent[kReady] = true;
        EXPECT_EQ(win.w->IsReadyToStart(), c.ready) << (c.answer ? c.answer : "none");
        EXPECT_EQ(win.w->FReady, c.ready ? 1 : 0);
        EXPECT_EQ(win.relay.Sent, (std::vector<std::pair<QString, int>>{{kReady, 1}}));
        EXPECT_EQ(win.sleeper.Slept >= 3000, c.waitsTheLimit);
        EXPECT_LE(win.sleeper.Slept, 3000);
    }
}

// A direction pressed while the drive is not ready pops up and sends no step; pressing the other
// direction raises the first; a step answered otherwise than "CONNECT: Ok." (an error reply included,
// which the framework reports once) ends the stepping.
TEST(PositionWindow, Stepping) {
    Window<TfmL947> win(QStringLiteral("L947"));
    win.Reply(kReady, {QStringLiteral("N")});
    win.w->Drive->ToolButton2->click();
    EXPECT_FALSE(win.w->Drive->ToolButton2->isChecked());
    EXPECT_FALSE(win.w->Drive->tm->Enabled());
    win.w->Drive->tm->Trigger();
    EXPECT_EQ(win.TakeSent(), (std::vector<QString>{kReady}));

    win.Reply(kReady, {QStringLiteral("Y")});
    win.Reply(QStringLiteral("STEP=-"), {QStringLiteral("CONNECT: Ok.")});
    win.Reply(QStringLiteral("STEP=+"), {QStringLiteral("CONNECT: Ok.")});
    win.w->Drive->ToolButton2->click();
    EXPECT_TRUE(win.w->Drive->tm->Enabled());
    EXPECT_EQ(win.w->Drive->tm->Interval(), 100);
    win.w->Drive->tm->Trigger();
    win.w->Drive->ToolButton3->click();
    EXPECT_FALSE(win.w->Drive->ToolButton2->isChecked());
    EXPECT_TRUE(win.w->Drive->ToolButton3->isChecked());
    win.w->Drive->tm->Trigger();
    win.w->Drive->tm->Trigger();
    EXPECT_EQ(win.TakeSent(), (std::vector<QString>{kReady, QStringLiteral("STEP=-"), kReady,
                                                    QStringLiteral("STEP=+"), QStringLiteral("STEP=+")}));

    for (const char* end : {"CONNECT: End.", "CONNECT: Error #18(005)"}) {
        win.answers.Clear();
        win.w->Drive->ToolButton3->setChecked(false);
        win.w->Drive->ToolButton3->click();
        ASSERT_TRUE(win.w->Drive->tm->Enabled());
        win.Reply(QStringLiteral("STEP=+"), {QString::fromLatin1(end)});
        win.w->Drive->tm->Trigger();
        EXPECT_FALSE(win.w->Drive->tm->Enabled()) << end;
        EXPECT_FALSE(win.w->Drive->ToolButton3->isChecked()) << end;
        win.w->Drive->tm->Trigger();
        EXPECT_EQ(win.relay.Count(QStringLiteral("STEP=+")), 1) << end;
        win.relay.Sent.clear();
        win.Reply(QStringLiteral("STEP=+"), {QStringLiteral("CONNECT: Ok.")});
    }
    // The error reply was reported once, by the framework's box.
    EXPECT_EQ(win.answers.Calls().size(), 1u);
}

// "> 0 <" while stepping: the stepping stops, then the readiness question and the zero.
TEST(PositionWindow, ZeroWhileStepping) {
    Window<TfmL947> win(QStringLiteral("L947"));
    win.Reply(kReady, {QStringLiteral("Y")});
    win.w->Drive->ToolButton3->click();
    win.TakeSent();
    win.w->Drive->ToolButton1->click();
    EXPECT_FALSE(win.w->Drive->ToolButton3->isChecked());
    EXPECT_FALSE(win.w->Drive->tm->Enabled());
    EXPECT_EQ(win.TakeSent(), (std::vector<QString>{kReady, QStringLiteral("ZERO")}));
    win.Reply(kReady, {QStringLiteral("N")});
    win.w->Drive->ToolButton1->click();
    EXPECT_EQ(win.TakeSent(), (std::vector<QString>{kReady}));
}

// "INIT" at the start of the window and when an experiment binds it, unless GOTO_ZERO is not 1;
// "ZERO" after every measurement.
TEST(PositionWindow, InitAndZero) {
    Window<TfmL947> win(QStringLiteral("L947"));
    win.w->Init();
    EXPECT_EQ(win.TakeSent().back(), QStringLiteral("INIT"));
    for (const auto& [params, init] : std::vector<std::pair<QStringList, bool>>{
             {{}, true}, {{QStringLiteral("GOTO_ZERO=1")}, true}, {{QStringLiteral("GOTO_ZERO=0")}, false}}) {
        tMySensor sensor;
        sensor.Freq = 100000;
        sensor.MaxX = 20;
        sensor.Max = 20;
        sensor.Params = params;
        win.w->InitExperiment(sensor);
        const std::vector<QString> sent = win.TakeSent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), QStringLiteral("INIT")), init ? 1 : 0)
            << params.join(u';').toStdString();
    }
    win.w->OnMeasureStart();
    EXPECT_FALSE(win.w->Drive->ToolButton2->isEnabled());
    win.w->OnMeasureStop();
    EXPECT_TRUE(win.w->Drive->ToolButton2->isEnabled());
    EXPECT_EQ(win.TakeSent(), (std::vector<QString>{QStringLiteral("ZERO")}));
}

// Averages on the time axis, each handed to the induction-versus-distance window; the readouts of
// the markers relative to each other; the export's caption with a Latin X.
TEST(PositionWindow, AveragesMarkersAndExport) {
    Window<TfmL947> win(QStringLiteral("L947"));
    TfmBX bx(&win.owner);
    win.w->FFreq = 1000000;
    win.w->OnMeasureStart();
    win.Add({0, 1, 2, 2, 3, 4, 5, 5.5, 6, 7});
    // As the main window hands it the window after the run.
    bx.TakeValuesOf(win.w);
    ASSERT_EQ(win.w->Line0->Count(), 10);
    EXPECT_DOUBLE_EQ(win.w->Line0->X(0), 0.5);
    EXPECT_EQ(bx.FDistance, 7);
    EXPECT_EQ(bx.FReceived & 1, 1);
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("X, мм = 7.0"));

    win.w->MouseUpAt(mbRight, 3.5);
    EXPECT_EQ(win.w->StaticMarker0->Tag(), 3);
    win.w->MouseUpAt(mbLeft, 7.4);
    EXPECT_EQ(win.w->lbData->text(),
              Dec(QStringLiteral(" t, с = 7.5\r\n X, мм = 5.5\r\ndt, с = 4.0\r\ndX, мм = 3.5")));
    EXPECT_EQ(win.w->stbData->currentMessage(), Dec(QStringLiteral("X, мм = 5.5")));
    Tsp_LineMarker source(nullptr);
    source.SetPosition(7.5);
    win.w->SyncLineMarker(&source);
    EXPECT_TRUE(win.w->lbData->text().endsWith(Dec(QStringLiteral("\r\ndX, мм = 3.5"))));
    EXPECT_TRUE(win.w->lbData->text().startsWith(Dec(QStringLiteral("X, мм = 5.5\r\nt, с = 7.5\r\n"))));

    QStringList lines;
    win.w->ExportToList(&lines);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("t, с\tX, мм"));
    // The column keeps the decimals of its longest number.
    EXPECT_EQ(lines[1], Dec(QStringLiteral("0.5\t0.0")));
}

// Averages of N samples in time mode at the middle of their intervals; other channels change nothing;
// the readiness answers '2', '3' (with its message) and '1'.
TEST(TurbidityWindow, AveragesAndReadiness) {
    Window<TfmR564> win(QStringLiteral("R564"));
    EXPECT_EQ(win.w->FMaxY, 200);
    win.w->edAVG->setText(QStringLiteral("3"));
    win.w->OnMeasureStart();
    EXPECT_FALSE(win.w->bbSetup->isEnabled());
    win.Add({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    win.Add({50, 50, 50}, 1);
    ASSERT_EQ(win.w->Line0->Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(win.w->Line0->X(i), 0.15 + 0.3 * i, 1e-12);
    EXPECT_EQ(win.w->Line0->Y(2), 8);
    EXPECT_EQ(win.w->stbData->currentMessage(), Dec(QStringLiteral("FNU = 8\tt, с = 0.75")));
    win.w->OnMeasureStop();
    double last = 0;
    EXPECT_TRUE(win.w->GetLastValue(5, &last));
    EXPECT_EQ(last, 8);
    QStringList lines;
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines.front(), QStringLiteral("t, с\tFNU"));

    const QString failure =
        QStringLiteral("Процедура настройки закончилась неудачей.\r\nВнешняя засветка слишком сильна.");
    for (const auto& [answer, ready, message] : std::vector<std::tuple<const char*, bool, bool>>{
             {"2", true, false}, {"3", true, true}, {"1", false, false}}) {
        win.answers.Clear();
        win.Reply(kReady, {QString::fromLatin1(answer)});
        EXPECT_EQ(win.w->IsReadyToStart(), ready) << answer;
        EXPECT_EQ(win.answers.Texts().contains(failure), message) << answer;
    }
}

// With the curve continued the X axis shows the span-wide page that holds the last point.
TEST(TurbidityWindow, ContinuesTheCurve) {
    Window<TfmR564> win(QStringLiteral("R564"));
    win.w->Line0->AddXY(47, 1);
    win.owner.ContinuesCurve = true;
    win.w->OnMeasureStart();
    EXPECT_EQ(win.w->Line0->Count(), 1);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Min(), 40);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Max(), 60);
    win.w->OnMeasureStop();
    win.owner.ContinuesCurve = false;
    win.w->OnMeasureStart();
    EXPECT_EQ(win.w->Line0->Count(), 0);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Max(), 20);
}

// The set-up balances the sensor and asks once a second until it is done: "1", "1", "2" take three
// ticks of the progress; a sensor that never finishes ends the set-up after its hundred steps, not
// ready.
TEST(TurbidityWindow, SetUp) {
    Window<TfmR564> win(QStringLiteral("R564"));
    win.Reply(kReady, {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")});
    // A second press while the set-up waits starts nothing.
    QTimer::singleShot(0, win.w->acSetupSensor, &QAction::trigger);
    win.w->acSetupSensor->trigger();
    EXPECT_EQ(win.relay.Count(kReady), 3);
    EXPECT_EQ(win.relay.SentTexts().front(), QStringLiteral("BALANCE"));
    EXPECT_EQ(win.relay.Count(QStringLiteral("BALANCE")), 1);
    EXPECT_EQ(win.sleeper.Slept, 3000);
    EXPECT_EQ(win.w->FReady, 1);
    EXPECT_EQ(win.w->fmProgress, nullptr);
    EXPECT_TRUE(win.answers.Calls().empty());

    win.relay.Sent.clear();
    win.sleeper.Slept = 0;
    win.Reply(kReady, {QStringLiteral("1")});
    win.w->acSetupSensor->trigger();
    EXPECT_EQ(win.relay.Count(kReady), TfmR564::kSetupSteps);
    EXPECT_EQ(win.w->FReady, 0);
    EXPECT_EQ(
        win.answers.Texts(),
        QStringList{QStringLiteral("Настройка датчика закончилась неудачей.\r\nВремя ожидания истекло.")});
}
