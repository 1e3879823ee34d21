// The motion windows on a scripted relay: the commands they send and how they take the replies, the
// samples with relative readings and the filter, the export, the markers and their messages, the
// legend values, the scenario's line choice and the zero-level dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include "../framework/FrameworkTestSupport.h"
#include "ActionList.h"
#include "Dialogs.h"
#include "LabMessages.h"
#include "SeparatorScope.h"
#include "TValueListEditor.h"
#include "TfmR746.h"
#include "TfmR747.h"
#include "TfmR777.h"
#include "TfmSetZero.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tIirState.h"

namespace {

using Values = std::vector<double>;

// The fixed size gives the windows opened inside it the same room on every run.
class Owner : public TestOwner {
public:
    Owner() { resize(900, 700); }
};

// Each key is a query without its argument, and the value is what the sensor answers. A test that
// needs another answer must overwrite the entry before Open, because the start-up dialogue runs
// inside Init.
void SensorReplies(ScriptedRelay& relay) {
    relay.Replies = {{"MIN_FREQ=?", "1000"},   {"MAX_FREQ=?", "1000000"}, {"FREQ=?", "10000"},
                     {"MIN_VALUE=?", "-19.6"}, {"MAX_VALUE=?", "19.6"},   {"ADC_REF", "3.3"},
                     {"ADC_DROP", "4096"},     {"RANGE=?", "1"},          {"MODE=?", "N"}};
}

// Puts the model into the owner's row before the window is built and gives the window the same row
// as its Tag. The scripted start-up exchange is finished on return. The window is never deleted by
// the tests, which declare the owner after the relay and so destroy it first, while the relay
// still exists.
template <class W>
W* Open(Owner& owner, const char* model, int row = 0) {
    owner.SetRow(row, QString::fromLatin1(model));
    auto* w = new W(&owner);
    w->Tag = row;
    w->FNotifyClose = false;
    w->Init();
    return w;
}

// The commands from the first one named on.
QStringList SentFrom(const ScriptedRelay& relay, const QString& first) {
    const QStringList all = SentCommands(relay);
    const qsizetype at = all.indexOf(first);
    // A missing command gives an empty list. Without the check, mid(-1) would return the whole
    // list and hide that the command was never sent.
    return at < 0 ? QStringList() : all.mid(at);
}

// The order counts, since the tests join this list into longer ones and compare them entry by
// entry.
const QStringList kLimitQueries = {"MIN_VALUE=? 39", "MAX_VALUE=? 39", "MIN_FREQ=? 39", "MAX_FREQ=? 39",
                                   "FREQ=? 39"};

// The values are taken by copy because AddValues wants a pointer to a list it may change; that
// copy ends with the call, and the caller's list stays as it was. In these tests channels 0 to 2
// carry the axes, 3 to 5 the R777's rates and 15 the gauge.
void Feed(TfmMeasureMDI* w, int channel, Values v) {
    w->AddValues(&v, static_cast<unsigned char>(channel), 0);
}

}  // namespace

TEST(MotionWindows, AccelerometerInitAsksReferenceDropRangeAndModeEachFollowedByTheLimits) {
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    TfmR747* w = Open<TfmR747>(owner, "R747");
    // Fourteen commands in all: the reference, the drop and the range query, five limits caused by
    // the range reply, then the mode query and five more limits. Whatever Init sends before
    // "ADC_REF" is cut off by SentFrom.
    const QStringList expected = (QStringList{"ADC_REF 39", "ADC_DROP 39", "RANGE=? 1"} + kLimitQueries +
                                  QStringList{"MODE=? 1"} + kLimitQueries);
    EXPECT_EQ(SentFrom(relay, "ADC_REF 39"), expected);
    EXPECT_EQ(w->cbRange->currentIndex(), 1);
    EXPECT_EQ(w->cbMode->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(w->FMinY, -19.6);
    EXPECT_DOUBLE_EQ(w->FMaxY, 19.6);
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join("|").toStdString();

    // The lists send the sensor's commands; their replies ask the limits again.
    relay.Sent.clear();
    // Setting the index must send nothing by itself: the list expected below holds each setting
    // once, and it is the handler, called by hand, that sends it. Index 1 becomes "MODE=A" and
    // index 3 becomes "RANGE=3".
    w->cbMode->setCurrentIndex(1);
    w->cbModeChange();
    w->cbRange->setCurrentIndex(3);
    w->cbRangeChange();
    EXPECT_EQ(SentCommands(relay),
              (QStringList{"MODE=A 0"} + kLimitQueries + QStringList{"RANGE=3 0"} + kLimitQueries));
}

// A reply has to match as a whole: "12" is not read as range 1, nor "AA" as mode A. An unknown
// range leaves no item selected (-1), while an unknown mode leaves the first item (0).
TEST(MotionWindows, RangeAndModeRepliesSelectOnlyKnownItems) {
    const struct {
        const char* range;
        int rangeIndex;
        const char* mode;
        int modeIndex;
    } cases[] = {{"0", 0, "A", 1}, {"3", 3, "N", 0}, {"7", -1, "AA", 0}, {"", -1, "", 0}, {"12", -1, "X", 0}};
    for (const auto& c : cases) {
        ScriptedAnswerer answers;
        ScriptedRelay relay;
        SensorReplies(relay);
        relay.Replies["RANGE=?"] = QString::fromLatin1(c.range);
        relay.Replies["MODE=?"] = QString::fromLatin1(c.mode);
        Owner owner;
        TfmR747* w = Open<TfmR747>(owner, "R747");
        EXPECT_EQ(w->cbRange->currentIndex(), c.rangeIndex) << c.range;
        EXPECT_EQ(w->cbMode->currentIndex(), c.modeIndex) << c.mode;
        // Every reply asks the five limits, whatever it held.
        EXPECT_EQ(SentCommands(relay).count("MIN_VALUE=? 39"), 3) << c.range;
    }
}

// The drop reply is not a number, so the 4096 checked below is the window's own value, kept after
// the failed parse. Exactly one message box appears, and its text starts with this window's class
// name.
TEST(MotionWindows, GyroscopeSendsNoRangeAndNamesItsOwnParseErrors) {
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    relay.Replies["ADC_DROP"] = "много";
    Owner owner;
    TfmR746* w = Open<TfmR746>(owner, "R746");
    EXPECT_EQ(SentFrom(relay, "ADC_REF 39"),
              (QStringList{"ADC_REF 39", "ADC_DROP 39", "MODE=? 1"} + kLimitQueries));
    EXPECT_TRUE(w->cbRange->isHidden());
    EXPECT_DOUBLE_EQ(w->FAdcDrop, 4096.0);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_TRUE(answers.Calls()[0].text.startsWith("TfmR746::OnGetAdcDrop:"))
        << answers.Texts().join("|").toStdString();
}

TEST(MotionWindows, RelativeReadingsAndFilterShapeTheFirstPlottedValues) {
    const double b0 = IirCoefficients.B[0];
    // The samples are 5 and 6. Relative readings subtract the first one, giving 0 and 1. The
    // filter starts from an empty state, so its first output is 5 * b0. With both on, the
    // subtraction comes first: the filter sees 0, then 1, and gives 0, then b0. This last case
    // would fail if the order were swapped.
    const struct {
        bool relative, filter;
        double first, second;
    } cases[] = {{false, false, 5, 6}, {true, false, 0, 1}, {false, true, 5 * b0, -1}, {true, true, 0, b0}};
    for (const auto& c : cases) {
        ScriptedAnswerer answers;
        ScriptedRelay relay;
        SensorReplies(relay);
        Owner owner;
        TfmR747* w = Open<TfmR747>(owner, "R747");
        w->OnMeasureStart();
        w->miXCoord->setChecked(c.relative);
        w->chIIR->setChecked(c.filter);
        Feed(w, 0, {5, 6});
        ASSERT_EQ(w->Line0->Count(), 2);
        EXPECT_DOUBLE_EQ(w->Line0->Y(0), c.first) << c.relative << c.filter;
        // A negative number marks a second value that is not compared: with the filter alone it
        // also depends on the other coefficients and on the stored state.
        if (c.second >= 0) {
            EXPECT_NEAR(w->Line0->Y(1), c.second, 1e-15) << c.relative << c.filter;
        }
        // Sample n at n times the period.
        EXPECT_DOUBLE_EQ(w->Line0->X(1), 0.01);
    }
}

// The samples (3, 4, 0) and (6, 8, 0) have magnitudes 5 and 10; taken relative to the first they
// are plotted as 0 and 5.
TEST(MotionWindows, MagnitudeFromPlottedAxesRelativeToItsFirstAndGaugeOnly) {
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    TfmR747* w = Open<TfmR747>(owner, "R747");
    w->OnMeasureStart();
    w->miSum->setChecked(true);
    Feed(w, 0, {3, 6});
    Feed(w, 1, {4, 8});
    // The magnitude needs all three axes of a sample, so nothing is plotted until channel 2 has
    // arrived.
    EXPECT_EQ(w->Line3->Count(), 0);
    Feed(w, 2, {0, 0});
    ASSERT_EQ(w->Line3->Count(), 2);
    EXPECT_DOUBLE_EQ(w->Line3->Y(0), 0);
    EXPECT_DOUBLE_EQ(w->Line3->Y(1), 5);
    Feed(w, 15, {42.9, 150});
    // The last reading, 150, must show as a full 100. QProgressBar ignores a value outside its
    // range, so the window has to limit the reading before setting it.
    EXPECT_EQ(w->cgSignal->value(), 100);
    EXPECT_FALSE(w->cgSignal->isHidden());
    EXPECT_EQ(w->Line0->Count(), 2);
    // The status bar shows the newest sample: the axes as measured, but the magnitude as its
    // relative value, 5 instead of 10.
    EXPECT_EQ(w->stbData->currentMessage(),
              QStringLiteral("ax, м/с^2 = 6\tay, м/с^2 = 8\taz, м/с^2 = 0\ta, м/с^2 = 5\t"));
    w->OnMeasureStop();
    EXPECT_TRUE(w->cgSignal->isHidden());
}

TEST(MotionWindows, ExportWritesEveryFieldTabSeparatedWithCyrillicUnits) {
    // Fixes the decimal separator, so that the texts compared below, such as "0.01" and "0.5", do
    // not depend on the system's settings.
    SeparatorScope dot(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    TfmR747* w = Open<TfmR747>(owner, "R747");
    QStringList empty;
    w->ExportToList(&empty);
    // Without a sample the header alone.
    EXPECT_EQ(empty, QStringList{"t, с\tax, м/с^2\tay, м/с^2\taz, м/с^2\ta, м/с^2"});

    w->OnMeasureStart();
    Feed(w, 0, {3, 0.5, 1});
    Feed(w, 1, {4, 0, 2});
    Feed(w, 2, {0, 0, 2});
    w->OnMeasureStop();
    // Hiding a line after the run drops its column but does not alter the magnitudes already
    // computed: row 0 still has 5 from (3, 4, 0), though the 4 is no longer exported.
    w->Line1->SetActive(false);
    QStringList lines;
    w->ExportToList(&lines);
    EXPECT_EQ(lines, (QStringList{"t, с\tax, м/с^2\taz, м/с^2\ta, м/с^2", "0.0\t3\t0\t5", "0.01\t0.5\t0\t0.5",
                                  "0.02\t1\t2\t3"}));

    // Marked samples: sorted, each once.
    w->FMarkedPoints = {2, 0, 2};
    lines.clear();
    w->ExportToList(&lines);
    EXPECT_EQ(lines, (QStringList{"t, с\tax, м/с^2\taz, м/с^2\ta, м/с^2", "0.0\t3\t0\t5", "0.02\t1\t2\t3"}));
}

TEST(MotionWindows, TwoMarkedEntriesOfOneSampleGiveOneRow) {
    SeparatorScope dot(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    owner.show();
    TfmR747* w = Open<TfmR747>(owner, "R747");
    w->OnMeasureStart();
    Feed(w, 0, {1, 2});
    Feed(w, 1, {0, 0});
    Feed(w, 2, {0, 0});
    w->OnMeasureStop();
    w->Line1->SetActive(false);
    w->Line2->SetActive(false);
    // Without a processing window each active line records its sample.
    w->LineMarker0->SetTag(1);
    w->bb0Click();
    // Two lines are still active, the x axis and the magnitude, so sample 1 is recorded twice. The
    // export below must merge the two entries into one row.
    EXPECT_EQ(w->FMarkedPoints, (std::vector<int>{1, 1}));
    QStringList lines;
    w->ExportToList(&lines);
    EXPECT_EQ(lines, (QStringList{"t, с\tax, м/с^2\ta, м/с^2", "0.01\t2\t2"}));
}

// A run locks the line chooser with the window's other actions and the plot's zooming and panning;
// the stop gives them back.
TEST(MotionWindows, RunLocksActionsAndZoom) {
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    // Both windows live in one owner, so the second takes row 1. The casts give the list's
    // elements one common type, which the braces need.
    for (TfmMotionSensor* w : {static_cast<TfmMotionSensor*>(Open<TfmR747>(owner, "R747")),
                               static_cast<TfmMotionSensor*>(Open<TfmR777>(owner, "R777", 1))}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // The start has to come first: the second pass checks that the stop undoes what the first
        // pass saw locked.
        for (const bool measuring : {true, false}) {
            if (measuring)
                w->OnMeasureStart();
            else
                w->OnMeasureStop();
            EXPECT_EQ(w->MotionPlot.acChooseCoords->isEnabled(), !measuring);
            EXPECT_EQ(w->acToolsExport->isEnabled(), !measuring);
            EXPECT_EQ(w->Plot0->Zoom(), measuring ? zpdNone : zpdBoth);
            EXPECT_EQ(w->Plot0->Pan(), measuring ? zpdNone : zpdBoth);
        }
    }
}

// Only a value of "0" switches a line off. A missing parameter, text that is no number ("x") and
// any other number ("2") leave it shown.
TEST(MotionWindows, GyroscopeLinesFollowTheScenarioParameters) {
    const struct {
        QStringList params;
        bool active[4];
    } cases[] = {
        {{}, {true, true, true, true}},
        {{"Line3_Active=0"}, {true, true, true, false}},
        {{"Line0_Active=x", "Line1_Active=0", "Line2_Active=2"}, {true, false, true, true}},
    };
    for (const auto& c : cases) {
        ScriptedAnswerer answers;
        ScriptedRelay relay;
        SensorReplies(relay);
        Owner owner;
        TfmR746* w = Open<TfmR746>(owner, "R746");
        tMySensor sensor;
        sensor.Name = "R746";
        sensor.Freq = 10000;
        sensor.MinX = 0;
        sensor.MaxX = 10;
        sensor.Params = c.params;
        w->InitExperiment(sensor);
        const Tsp_XYLine* lines[] = {w->Line0, w->Line1, w->Line2, w->Line3};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lines[i]->Active(), c.active[i]) << c.params.join(';').toStdString() << i;
    }
}

TEST(MotionWindows, GyroscopeRightClickWithHiddenMovingMarkerPostsStaticThenMoving) {
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    owner.show();
    TfmR746* w = Open<TfmR746>(owner, "R746");
    w->show();
    w->resize(800, 600);
    // Lets the show and resize take effect first, since the clicks below are placed through
    // PixelFromValue, which depends on the plot's laid-out size.
    QCoreApplication::processEvents();
    w->OnMeasureStart();
    for (int ch = 0; ch < 3; ++ch) Feed(w, ch, {1, 2, 3, 4});
    w->OnMeasureStop();
    w->Plot0->BottomAxis()->SetMinMax(0, 0.04);
    LabMessages messages;
    // Empties the queue, so that only messages caused by the click are counted.
    messages.Take();
    const Tsp_Axis* x = w->Plot0->BottomAxis();
    w->MotionPlot.Plot0MouseUp(mbRight, x->PixelFromValue(0.02), 10);
    const auto got = messages.Take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, uint32_t(WM_LAB_STATIC_MARKER_MOVED));
    EXPECT_TRUE(got[0].lObject.data() == w->StaticMarker0);
    EXPECT_EQ(got[1].message, uint32_t(WM_LAB_LINE_MARKER_MOVED));
    EXPECT_TRUE(got[1].lObject.data() == w->LineMarker0);
    // At 0.01 s a sample, the click at 0.02 s falls on sample 2. The moving marker, hidden until
    // now, appears at time 0 on sample 0.
    EXPECT_EQ(w->StaticMarker0->Tag(), 2);
    EXPECT_TRUE(w->LineMarker0->Visible());
    EXPECT_EQ(w->LineMarker0->Position(), 0);
    EXPECT_EQ(w->LineMarker0->Tag(), 0);

    // With the moving marker shown, only the static marker is announced.
    w->MotionPlot.Plot0MouseUp(mbRight, x->PixelFromValue(0.03), 10);
    EXPECT_EQ(messages.Take().size(), 1u);

    // The hidden integral: the area between the markers.
    w->acToolsIntegralExecute();
    // Guards the back() calls below, which are undefined on an empty list. The markers now stand
    // on samples 0 and 3, so the area under 1, 2, 3, 4 is about 0.075; only the text up to "0." is
    // compared.
    ASSERT_FALSE(answers.Calls().empty());
    EXPECT_EQ(answers.Calls().back().caption, QStringLiteral("Информация"));
    EXPECT_TRUE(answers.Calls().back().text.startsWith("Sum(wx)=0."))
        << answers.Calls().back().text.toStdString();
}

TEST(MotionWindows, RatesGoRightAndALeftClickWritesTheLegendsInsteadOfTheLabel) {
    SeparatorScope dot(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    relay.Replies["GYRO_THRESHOLD=?"] = "2,5";
    relay.Replies["GYRO_NOISE=?"] = "oops";
    Owner owner;
    owner.show();
    TfmR777* w = Open<TfmR777>(owner, "R777");
    w->show();
    w->resize(800, 600);
    QCoreApplication::processEvents();
    // A decimal comma is accepted although the dot is the separator in force. The noise reply is
    // no number, so the 0.5 below is the window's own value.
    EXPECT_DOUBLE_EQ(w->FGyroThreshold, 2.5);
    EXPECT_DOUBLE_EQ(w->FGyroNoise, 0.5);
    w->OnMeasureStart();
    // The draw handler is taken off for the length of the run and must be back after the stop.
    EXPECT_FALSE(bool(w->Plot0->OnDrawEnd));
    EXPECT_EQ(w->Plot0->RightAxis()->Min(), -180);
    for (int ch = 0; ch < 3; ++ch) Feed(w, ch, {1, 2, 3});
    Feed(w, 3, {10, 20, 30});
    Feed(w, 4, {0, 0, 0});
    Feed(w, 5, {0, 0, 0});
    w->OnMeasureStop();
    EXPECT_TRUE(bool(w->Plot0->OnDrawEnd));
    EXPECT_EQ(w->Line_0->YAxisKind(), Tsp_Axis::akRight);
    // The angle integrates outside the band and holds inside it.
    ASSERT_EQ(w->IntLine0->Count(), 3);
    // The trapezoids over the rates 10, 20, 30 add 0.15 and 0.25, so the angle ends at 0.4. The
    // zero rates of the next axis leave its angle at 0.
    EXPECT_NEAR(w->IntLine0->Y(2), (10 + 20) * 0.5 * 0.01 + (20 + 30) * 0.5 * 0.01, 1e-12);
    EXPECT_EQ(w->IntLine1->Y(2), 0);
    w->Plot0->BottomAxis()->SetMinMax(0, 0.04);

    const Tsp_Axis* x = w->Plot0->BottomAxis();
    w->Plot0MouseUp(mbLeft, x->PixelFromValue(0.01), 10);
    EXPECT_TRUE(w->lbData->isHidden());
    EXPECT_EQ(w->Line0->Legend(), QStringLiteral("X - Координата=2"));
    EXPECT_EQ(w->Line_0->Legend(), QStringLiteral("Угл. скорость X=20"));
    w->Plot0MouseUp(mbLeft, x->PixelFromValue(0.02), 10);
    EXPECT_EQ(w->Line_0->Legend(), QStringLiteral("Угл. скорость X=30"));
    // A click the plot reports takes the same way.
    w->Plot0->OnMouseUp(w->Plot0, mbLeft, {}, x->PixelFromValue(0.01), 10);
    EXPECT_EQ(w->Line_0->Legend(), QStringLiteral("Угл. скорость X=20"));

    QStringList lines;
    w->ExportToList(&lines);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("t, с\tax, м/с^2\tay, м/с^2\taz, м/с^2\ta, м/с^2\tУгл. скорость X\t"
                                       "Угл. скорость Y\tУгл. скорость Z"));
    // Eight columns: the time, three accelerations, their magnitude and three rates.
    EXPECT_EQ(lines[2].split(u'\t').size(), 8);
}

TEST(MotionWindows, ZeroDialogReadsRowsPollsReadingsAndSendsRowsOnOk) {
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    relay.Replies["ZERO_X=?"] = "0.1";
    relay.Replies["ZERO_Y=?"] = "";
    relay.Replies["ZERO_Z=?"] = "-0.2  ";
    relay.Replies["CURRENT_X=?"] = "1.5";
    relay.Replies["CURRENT_Z=?"] = "9.8";
    Owner owner;
    TfmR747* w = Open<TfmR747>(owner, "R747");
    relay.Sent.clear();
    QString shownX, shownZ;
    bool refusedOpen = false;
    // Trigger below does not return until the dialog closes, so the steps inside it are queued
    // beforehand and run from the dialog's own event loop. The texts are copied out because the
    // dialog is gone by the time they are compared.
    QTimer::singleShot(0, w, [&] {
        ASSERT_NE(w->FSetZero, nullptr);
        shownX = w->FSetZero->ZERO_X->text();
        shownZ = w->FSetZero->ZERO_Z->text();
        // A level with a control character is refused by OK, the dialog staying open; mended, it goes.
        w->FSetZero->vleData->SetValue("ZERO_Z", QStringLiteral("3\x01"));
        w->FSetZero->accept();
        refusedOpen = w->FSetZero->isVisible();
        w->FSetZero->vleData->SetValue("ZERO_Z", QStringLiteral("3"));
        w->FSetZero->accept();
    });
    EXPECT_TRUE(w->alMotion->Trigger(w->acToolsSetZero));
    EXPECT_EQ(w->FSetZero, nullptr);
    EXPECT_FALSE(w->tmZero->Enabled());
    EXPECT_EQ(shownX, "1.5");
    EXPECT_EQ(shownZ, "9.8");
    // Opening reads the three levels, sends back those that are not empty, with trailing blanks
    // removed, and then polls the readings once. ZERO_Y came back empty and is never sent. The
    // refused OK leaves no trace here, not even for the valid ZERO_X, so every row is checked
    // before the first is sent.
    EXPECT_EQ(SentCommands(relay), (QStringList{"ZERO_X=? 39", "ZERO_Y=? 39", "ZERO_Z=? 39", "ZERO_X=0.1 39",
                                                "ZERO_Z=-0.2 39", "CURRENT_X=? 39", "CURRENT_Y=? 39",
                                                "CURRENT_Z=? 39", "ZERO_X=0.1 0", "ZERO_Z=3 0"}));
    EXPECT_TRUE(refusedOpen);
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Поле \"ZERO_Z\": значение \"3?\" не принято.\r\n"
                                                      "Введите число от -1000000000 до 1000000000."));

    // Readings that arrive with no dialog open change nothing.
    bool handled = false;
    w->OnGetCurrent("CURRENT_X=?", "2", handled);
    EXPECT_FALSE(handled);
}
