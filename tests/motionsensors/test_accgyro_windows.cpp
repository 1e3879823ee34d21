// The combined accelerometer-gyroscope windows on a scripted relay: the commands they send and how the
// range and limit replies set the lists and axes, the scenario's parameters, the samples with relative
// readings, markers in both modes, export, marked points with their amplitudes, the window with the
// rates on the left axis and the scenario's limits, and the window with the time offset.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "../framework/FrameworkTestSupport.h"
#include "../framework/MemoryProcessTable.h"
#include "ActionList.h"
#include "Dialogs.h"
#include "LabMessages.h"
#include "SeparatorScope.h"
#include "TfmChooseCoords.h"
#include "TfmR273.h"
#include "TfmR447.h"
#include "TfmR773.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

using Values = std::vector<double>;

// The fixed size leaves room for the 800 by 600 that Show gives a measuring window inside it.
class Owner : public TestOwner {
public:
    Owner() { resize(900, 700); }
};

// Replies are looked up by the exact command text. The four limits are written differently on
// purpose: with a comma, with a comma and spaces around it, and with a point, so reading them has
// to work whatever separator the program is set to. A test that needs another reply changes the
// map before Open, because Init is what asks.
void SensorReplies(ScriptedRelay& relay) {
    relay.Replies = {
        {"MIN_FREQ=?", "1000"},        {"MAX_FREQ=?", "1000000"},     {"FREQ=?", "10000"},
        {"ACC_RANGE=?", "2"},          {"GYRO_RANGE=?", "1"},         {"ACC_MIN_VALUE=?", "-78,4"},
        {"ACC_MAX_VALUE=?", " 78,4 "}, {"GYRO_MIN_VALUE=?", "-4.36"}, {"GYRO_MAX_VALUE=?", "4,36"}};
}

// Puts the model name into row 0 before the window is built and gives the window the same number
// as its Tag. With init false nothing is asked, so the window keeps the limits it was constructed
// with. The tests never delete the returned window.
template <class W>
W* Open(Owner& owner, const char* model, bool init = true) {
    owner.SetRow(0, QString::fromLatin1(model));
    auto* w = new W(&owner);
    w->Tag = 0;
    w->FNotifyClose = false;
    if (init) w->Init();
    return w;
}

// Written as SentCommands lists them: the command, a space and a number. The tests compare whole
// lists, so the order, minimum before maximum, is checked too.
const QStringList kAccLimits = {"ACC_MIN_VALUE=? 39", "ACC_MAX_VALUE=? 39"};
const QStringList kGyroLimits = {"GYRO_MIN_VALUE=? 39", "GYRO_MAX_VALUE=? 39"};

// AddValues takes a pointer, here to this function's own copy, which lives only until Feed
// returns. The caller's vector is therefore never changed, and one vector can be fed to several
// channels.
void Feed(TfmMeasureMDI* w, int channel, Values v) {
    w->AddValues(&v, static_cast<unsigned char>(channel), 0);
}

// A stopped run of four samples on every channel: channel c reads 10·c + k at sample k.
void MeasureRun(TfmAccGyroSensor* w) {
    w->OnMeasureStart();
    // The tens name the channel and the units the sample, so a number in a later expectation shows
    // where it came from: 21 is channel 2 (Line2) at sample 1, and 52 is channel 5 (WLine2) at
    // sample 2.
    for (int ch = 0; ch < 6; ++ch) Feed(w, ch, {10.0 * ch, 10.0 * ch + 1, 10.0 * ch + 2, 10.0 * ch + 3});
    // Stopping matters to the tests that follow with markers: during a run the marker button and
    // the line chooser are disabled.
    w->OnMeasureStop();
}

// The marker tests turn axis values into pixels, so the window has to be shown, sized and laid out
// first; processEvents lets that happen before PixelFromValue is used.
void Show(TfmAccGyroSensor* w) {
    w->show();
    w->resize(800, 600);
    QCoreApplication::processEvents();
}

// Params holds "key=value" strings; a key left out tests the window's default. The name stays R773
// even when the scenario is given to an R447 or R273 window. Min and Max matter to the R447 test,
// which expects them to replace the rate limits.
tMySensor Scenario(const QStringList& params, double min = 0, double max = 0) {
    tMySensor s;
    s.Name = "R773";
    s.Freq = 10000;
    s.MinX = 0;
    s.MaxX = 10;
    s.Min = min;
    s.Max = max;
    s.Params = params;
    return s;
}

// The order is fixed, accelerations before rates and X, Y, Z within each, whatever order the lines
// were switched in. Expected lists must follow it, since they are compared as whole lists.
QStringList ShownLines(const TfmAccGyroSensor* w) {
    QStringList shown;
    for (const Tsp_XYLine* line : {w->Line0, w->Line1, w->Line2, w->WLine0, w->WLine1, w->WLine2})
        if (line->Active()) shown << line->objectName();
    return shown;
}

}  // namespace

TEST(AccGyroWindows, InitAsksPeriodsAndBothRangesEachFollowedByLimitsWithEitherSeparator) {
    // Both passes expect the same numbers from the same replies, so "-78,4" must be read under a
    // point and "-4.36" under a comma.
    for (QChar separator : {u'.', u','}) {
        SeparatorScope scope(separator);
        ScriptedAnswerer answers;
        ScriptedRelay relay;
        SensorReplies(relay);
        Owner owner;
        TfmR773* w = Open<TfmR773>(owner, "R773");
        // The acceleration limits come before the question about the gyroscope range, because the
        // reply to a range question is what triggers the requests for its limits. Each range is
        // thus settled together with its limits before the next is asked.
        EXPECT_EQ(SentCommands(relay),
                  (QStringList{"MIN_FREQ=? 39", "MAX_FREQ=? 39", "FREQ=? 39", "ACC_RANGE=? 1"} + kAccLimits +
                   QStringList{"GYRO_RANGE=? 1"} + kGyroLimits));
        EXPECT_EQ(w->GetModelCode(), QStringLiteral("R773"));
        EXPECT_EQ(w->FFreq, 10000);
        // The reply "2" is used as the index in the list, and item 2 is the 8 g range: 8 · 9.8 =
        // 78.4, which agrees with the scripted limits.
        EXPECT_EQ(w->cbAccRange->currentText(), QStringLiteral("±78.4 м/с^2 (8g)"));
        EXPECT_EQ(w->cbGyroRange->currentIndex(), 1);
        const Tsp_Axis* left = w->Plot0->LeftAxis();
        const Tsp_Axis* right = w->Plot0->RightAxis();
        EXPECT_DOUBLE_EQ(left->Min(), -78.4);
        EXPECT_DOUBLE_EQ(left->Max(), 78.4);
        EXPECT_DOUBLE_EQ(right->Min(), -4.36);
        EXPECT_DOUBLE_EQ(right->Max(), 4.36);
        EXPECT_EQ(left->Caption(), QStringLiteral("a, м/с^2"));
        EXPECT_EQ(right->Caption(), QStringLiteral("w, рад/с"));
        EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join("|").toStdString();

        // The user's choice sends the range; its empty answer asks the limits again.
        relay.Sent.clear();
        // Setting the index only moves the selection; the handler is then called directly, as a
        // user's choice would. The expected list holds one range command for each choice, so a
        // second sending would fail the test.
        w->cbAccRange->setCurrentIndex(3);
        w->cbAccRangeChange();
        w->cbGyroRange->setCurrentIndex(4);
        w->cbGyroRangeChange();
        EXPECT_EQ(SentCommands(relay),
                  (QStringList{"ACC_RANGE=3 0"} + kAccLimits + QStringList{"GYRO_RANGE=4 0"} + kGyroLimits));
    }
}

TEST(AccGyroWindows, RangeRepliesSelectOnlyListedItemsAndAlwaysAskTheLimits) {
    const struct {
        bool gyro;
        const char* reply;
        // The selection before the reply and after it; -1 is Qt's "nothing selected". A reply of
        // one character decides: a listed index is selected ("3" gives 3), while an index past the
        // end ("4" for accelerations, "5" for rates) or a letter clears the selection. A reply of
        // another length, such as "", "12" or "01", leaves the selection as it was.
        int before, after;
    } cases[] = {
        {false, "3", 0, 3}, {false, "4", 1, -1}, {false, "12", 1, 1}, {false, "", 2, 2},
        {true, "4", 0, 4},  {true, "5", 2, -1},  {true, "x", 2, -1},  {true, "01", 3, 3},
    };
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    TfmR773* w = Open<TfmR773>(owner, "R773");
    for (const auto& c : cases) {
        QComboBox* list = c.gyro ? w->cbGyroRange : w->cbAccRange;
        list->setCurrentIndex(c.before);
        // Forgets what Init and the earlier cases sent, so the comparison below sees the requests
        // of this one reply.
        relay.Sent.clear();
        // Starts false so that the check below proves the handler itself set it, even for replies
        // that select nothing.
        bool handled = false;
        const QString request = c.gyro ? QStringLiteral("GYRO_RANGE=?") : QStringLiteral("ACC_RANGE=?");
        if (c.gyro)
            w->OnSetGyroRange(request, QString::fromLatin1(c.reply), handled);
        else
            w->OnSetAccRange(request, QString::fromLatin1(c.reply), handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(list->currentIndex(), c.after) << c.gyro << ' ' << c.reply;
        EXPECT_EQ(SentCommands(relay), c.gyro ? kGyroLimits : kAccLimits) << c.reply;
    }
    EXPECT_TRUE(answers.Calls().empty());
}

TEST(AccGyroWindows, ALimitThatIsNoNumberIsReportedAndChangesNothing) {
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    // Has to stand before Open, since Init asks for the limit during opening.
    relay.Replies["ACC_MAX_VALUE=?"] = "много";
    Owner owner;
    TfmR773* w = Open<TfmR773>(owner, "R773");
    EXPECT_DOUBLE_EQ(w->FAccMin, -78.4);
    // The minimum was asked first and is already stored; the maximum keeps the 0 it had before any
    // reply. The left axis shows the same half-updated pair, -78.4 to 0.
    EXPECT_DOUBLE_EQ(w->FAccMax, 0);
    EXPECT_DOUBLE_EQ(w->Plot0->LeftAxis()->Max(), 0);
    ASSERT_EQ(answers.Calls().size(), 1u);
    // The exchange went on with the rates.
    EXPECT_DOUBLE_EQ(w->FGyroMax, 4.36);
}

TEST(AccGyroWindows, ScenarioSetsRangesLinesAndMarkerMode) {
    const struct {
        QStringList params;
        QStringList sent;
        QStringList shown;
        bool horizontal;
    } cases[] = {
        {{},
         QStringList{"ACC_RANGE=0 0"} + kAccLimits + QStringList{"GYRO_RANGE=0 0"} + kGyroLimits,
         {"Line0", "Line1", "Line2", "WLine0", "WLine1", "WLine2"},
         false},
        {{"AccelRange=3", "GyroRange=x", "AccY_Enable=0", "GyroZ_Enable=2", "GyroX_Enable=y",
          "HorizMarker=1"},
         QStringList{"ACC_RANGE=3 0"} + kAccLimits + QStringList{"GYRO_RANGE=0 0"} + kGyroLimits,
         {"Line0", "Line2", "WLine0", "WLine1"},
         true},
    };
    for (const auto& c : cases) {
        ScriptedAnswerer answers;
        ScriptedRelay relay;
        SensorReplies(relay);
        Owner owner;
        TfmR773* w = Open<TfmR773>(owner, "R773");
        // The opposite of what the scenario should leave.
        w->sbMarker->setChecked(!c.horizontal);
        for (Tsp_XYLine* line : {w->Line0, w->Line1, w->Line2, w->WLine0, w->WLine1, w->WLine2})
            line->SetActive(false);
        relay.Sent.clear();
        w->InitExperiment(Scenario(c.params, -1, 1));
        QStringList sent = SentCommands(relay);
        // Period commands are dropped from the comparison, which is about the ranges, the limits
        // asked after each of them and their order.
        sent.removeIf([](const QString& s) { return s.startsWith(QStringLiteral("FREQ=")); });
        EXPECT_EQ(sent, c.sent) << c.params.join(';').toStdString();
        EXPECT_EQ(ShownLines(w), c.shown) << c.params.join(';').toStdString();
        EXPECT_EQ(w->sbMarker->isChecked(), c.horizontal);
        // The scenario's Min and Max leave the sensor's limits alone here.
        EXPECT_DOUBLE_EQ(w->Plot0->LeftAxis()->Max(), 78.4);
    }
}

TEST(AccGyroWindows, SamplesCountThePeriodAndReadRelativeToTheRunsFirst) {
    SeparatorScope dot(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    TfmR773* w = Open<TfmR773>(owner, "R773");
    w->OnMeasureStart();
    // Checked before the channel's first sample, so the run's first value, 5, is subtracted: 5, 7,
    // 9 become 0, 2, 4. Once unchecked, the next 6 is stored as it is. Points already on the line
    // are not recalculated.
    w->miYGyro->setChecked(true);
    Feed(w, 4, {5, 7, 9});
    w->miYGyro->setChecked(false);
    Feed(w, 4, {6});
    ASSERT_EQ(w->WLine1->Count(), 4);
    // The period of 10000 µs puts samples 0.01 s apart. Counting goes on across calls of
    // AddValues: the sample of the second Feed is number 3, at 0.03 s.
    const double x[] = {0, 0.01, 0.02, 0.03}, y[] = {0, 2, 4, 6};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(w->WLine1->X(k), x[k]);
        EXPECT_DOUBLE_EQ(w->WLine1->Y(k), y[k]);
    }
    // During a run the moving marker follows the newest sample, here the fourth, number 3.
    EXPECT_EQ(w->LineMarker0->Tag(), 3);
    Feed(w, 0, {1.5});
    // The readings stand in the order of the lines, not of arrival: ax comes first though wy was
    // fed earlier. Lines that have no samples yet are left out.
    const QString status = QStringLiteral("ax, м/с^2 = 1.5\twy, рад/с = 6\t");
    EXPECT_EQ(w->stbData->currentMessage(), status);
    // Another channel changes nothing, not even the status line.
    Feed(w, 7, {100});
    Feed(w, 15, {100});
    EXPECT_EQ(w->stbData->currentMessage(), status);
    EXPECT_EQ(w->Line0->Count(), 1);
}

TEST(AccGyroWindows, AStartBeforeAnyLimitGivesBothYAxesZeroToZero) {
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    Owner owner;
    // Opened without Init, so no limit was ever received and the stored limits are still 0. The
    // start of a run puts the stored limits on the axes, which gives 0 to 0 on both sides.
    TfmR773* w = Open<TfmR773>(owner, "R773", false);
    w->OnMeasureStart();
    for (const Tsp_Axis* a : {w->Plot0->LeftAxis(), w->Plot0->RightAxis()}) {
        EXPECT_EQ(a->Min(), 0);
        EXPECT_EQ(a->Max(), 0);
    }
    // Marker mode and the choice of lines are locked for the length of a run; the stop must unlock
    // them, and the range list as well.
    EXPECT_FALSE(w->sbMarker->isEnabled());
    EXPECT_FALSE(w->MotionPlot.acChooseCoords->isEnabled());
    w->OnMeasureStop();
    EXPECT_TRUE(w->sbMarker->isEnabled());
    EXPECT_TRUE(w->MotionPlot.acChooseCoords->isEnabled());
    EXPECT_TRUE(w->cbAccRange->isEnabled());
}

TEST(AccGyroWindows, VerticalMarkersTieToTheEarlierSampleAndResetLeftOfTheField) {
    SeparatorScope dot(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    owner.show();
    TfmR773* w = Open<TfmR773>(owner, "R773");
    Show(w);
    // A period of a second puts the samples at whole seconds, so a half lies exactly between two.
    w->FFreq = 1000000;
    MeasureRun(w);
    // Leaves Line0 and Line2 shown, so the readings below list ax and az and pass over the hidden
    // lines.
    w->Line1->SetActive(false);
    w->WLine0->SetActive(false);
    w->WLine1->SetActive(false);
    w->WLine2->SetActive(false);
    Tsp_Axis* x = w->Plot0->BottomAxis();
    LabMessages messages;
    // Empties the queue of what opening and measuring posted, so each later Take returns the
    // messages of the clicks since the one before.
    messages.Take();

    // The field's left edge reads the axis minimum exactly: 1.5 s, between samples 1 and 2.
    x->SetMinMax(1.5, 10);
    w->MotionPlot.Plot0MouseUp(mbLeft, x->PixelFromValue(1.5), 10);
    // 1.5 s is equally far from samples 1 and 2, and the earlier one wins. The marker then moves
    // to that sample's own time, 1 s, even though this lies left of the axis minimum.
    EXPECT_EQ(w->LineMarker0->Tag(), 1);
    EXPECT_EQ(w->LineMarker0->Position(), 1);
    // The label puts each reading on its own line and ends with the time; the status line parts
    // them with tabs and has no time. Sample 1 reads 1 on channel 0 and 20 + 1 = 21 on channel 2.
    EXPECT_EQ(w->lbData->text(), QStringLiteral("ax, м/с^2 = 1\r\naz, м/с^2 = 21\r\nt, с = 1.0"));
    EXPECT_EQ(w->stbData->currentMessage(), QStringLiteral("ax, м/с^2 = 1\taz, м/с^2 = 21\t"));
    auto got = messages.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, uint32_t(WM_LAB_LINE_MARKER_MOVED));

    // The static marker on sample 3, the moving one moved to sample 2; a right click left of the
    // field hides the static marker and with it the distance.
    x->SetMinMax(0, 4);
    // The right button places the static marker and the left one the moving marker. With both
    // visible the label gains dt, here 3 − 2 = 1.0, shown positive though the moving marker is the
    // earlier one.
    w->MotionPlot.Plot0MouseUp(mbRight, x->PixelFromValue(3), 10);
    EXPECT_EQ(w->StaticMarker0->Tag(), 3);
    w->MotionPlot.Plot0MouseUp(mbLeft, x->PixelFromValue(2), 10);
    EXPECT_EQ(w->lbData->text(),
              QStringLiteral("ax, м/с^2 = 2\r\naz, м/с^2 = 22\r\nt, с = 2.0\r\ndt, с = 1.0"));
    messages.Take();
    const QString status = w->stbData->currentMessage();
    // The axis begins at 0, so 20 pixels left of that value is outside the field. The static
    // marker is hidden and its position and tag go back to 0; the status line stays, as it reads
    // the moving marker.
    w->MotionPlot.Plot0MouseUp(mbRight, x->PixelFromValue(0) - 20, 10);
    EXPECT_FALSE(w->StaticMarker0->Visible());
    EXPECT_EQ(w->StaticMarker0->Position(), 0);
    EXPECT_EQ(w->StaticMarker0->Tag(), 0);
    EXPECT_EQ(w->lbData->text(), QStringLiteral("ax, м/с^2 = 2\r\naz, м/с^2 = 22\r\nt, с = 2.0"));
    EXPECT_EQ(w->stbData->currentMessage(), status);
    got = messages.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, uint32_t(WM_LAB_STATIC_MARKER_MOVED));

    // The middle button marks nothing.
    w->MotionPlot.Plot0MouseUp(mbMiddle, x->PixelFromValue(1), 10);
    EXPECT_EQ(w->LineMarker0->Tag(), 2);
    EXPECT_TRUE(messages.Take().empty());
}

TEST(AccGyroWindows, HorizontalMarkersReadBothAxesAndTheMiddleButtonMovesNone) {
    SeparatorScope dot(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    owner.show();
    TfmR773* w = Open<TfmR773>(owner, "R773");
    Show(w);
    MeasureRun(w);
    w->sbMarker->setChecked(true);
    // The two ranges differ by a factor of ten, so one height reads 20 on the left and 2 on the
    // right, and a marker put on the wrong axis would show in the numbers.
    w->Plot0->LeftAxis()->SetMinMax(-20, 20);
    w->Plot0->RightAxis()->SetMinMax(-2, 2);
    // The field's bottom reads each axis's minimum, its top its maximum.
    const int bottom = w->Plot0->LeftAxis()->PixelFromValue(-20);
    const int top = w->Plot0->LeftAxis()->PixelFromValue(20);
    LabMessages messages;
    messages.Take();

    w->MotionPlot.Plot0MouseUp(mbMiddle, 100, top);
    EXPECT_FALSE(w->hLLineMarker0->Visible());
    EXPECT_FALSE(w->hLStaticMarker0->Visible());
    EXPECT_EQ(w->hLLineMarker0->Position(), 0);
    // The middle button still reports the values at the pointer on both axes, without showing or
    // moving a marker.
    EXPECT_EQ(w->stbData->currentMessage(), QStringLiteral("a, м/с^2 = 20\tw, рад/с = 2"));

    w->MotionPlot.Plot0MouseUp(mbLeft, 100, bottom);
    EXPECT_TRUE(w->hLLineMarker0->Visible());
    EXPECT_TRUE(w->hRLineMarker0->Visible());
    // One click places a marker for each axis at the same height: -20 on the left is -2 on the
    // right.
    EXPECT_EQ(w->hRLineMarker0->Position(), -2);
    EXPECT_EQ(w->lbData->text(), QStringLiteral(" a, м/с^2 = -20\r\n w, рад/с = -2"));
    w->MotionPlot.Plot0MouseUp(mbRight, 100, top);
    EXPECT_TRUE(w->hRStaticMarker0->Visible());
    // With both pairs visible the label shows differences, moving minus static and with their
    // sign: -20 − 20 = -40 and -2 − 2 = -4. Moving the marker to the same height gives 0 rather
    // than returning to plain readings.
    EXPECT_EQ(w->lbData->text(), QStringLiteral(" da, м/с^2 = -40\r\n dw, рад/с = -4"));
    w->MotionPlot.Plot0MouseUp(mbLeft, 100, top);
    EXPECT_EQ(w->lbData->text(), QStringLiteral(" da, м/с^2 = 0\r\n dw, рад/с = 0"));
    // The vertical markers stay where they were, and nothing is announced.
    EXPECT_FALSE(w->LineMarker0->Visible());
    EXPECT_TRUE(messages.Take().empty());
}

TEST(AccGyroWindows, ExportCoversTheMarkersOrTheMarkedSamples) {
    SeparatorScope dot(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    TfmR773* w = Open<TfmR773>(owner, "R773");
    QStringList lines;
    w->ExportToList(&lines);
    // Before any sample the export is the heading alone, with a column for each shown line.
    EXPECT_EQ(lines, QStringList{"t, с\tax, м/с^2\tay, м/с^2\taz, м/с^2\twx, рад/с\twy, рад/с\twz, рад/с"});

    w->OnMeasureStart();
    Values v(10);
    for (int k = 0; k < 10; ++k) v[k] = k;
    for (int ch = 0; ch < 6; ++ch) Feed(w, ch, v);
    w->OnMeasureStop();
    for (Tsp_XYLine* line : {w->Line1, w->Line2, w->WLine0, w->WLine1}) line->SetActive(false);
    const struct {
        // Sample numbers, put into the marker tags. Hidden markers export the whole run. Visible
        // ones export what lies between them, both ends included and in either order: static 8 and
        // moving 3 give 3 to 8. Marked samples go before the markers and come out sorted and
        // without repeats: 7, 3, 7 gives 3, 7.
        int staticAt, movingAt;  // -1: hidden
        std::vector<int> marked;
        std::vector<int> rows;
    } cases[] = {
        {-1, -1, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {8, 3, {}, {3, 4, 5, 6, 7, 8}},
        {8, 3, {7, 3, 7}, {3, 7}},
    };
    for (const auto& c : cases) {
        w->StaticMarker0->SetVisible(c.staticAt >= 0);
        w->StaticMarker0->SetTag(c.staticAt);
        w->LineMarker0->SetVisible(c.movingAt >= 0);
        w->LineMarker0->SetTag(c.movingAt);
        w->FMarkedPoints = c.marked;
        QStringList expected{"t, с\tax, м/с^2\twz, рад/с"};
        // Line0 and WLine2 are the lines left on, and every channel was fed k at sample k, so both
        // columns repeat the same number: sample 7 is "0.07", 7, 7. Time zero is written "0.0",
        // not "0".
        for (int k : c.rows)
            expected << QStringLiteral("%1\t%2\t%2").arg(k == 0 ? "0.0" : QString::number(k * 0.01)).arg(k);
        lines.clear();
        w->ExportToList(&lines);
        EXPECT_EQ(lines, expected) << c.rows.size();
    }
}

TEST(AccGyroWindows, MarkedPointsGiveEachSidesHorizontalMarkersToItsFirstShownLineOnly) {
    SeparatorScope dot(u'.');
    const struct {
        const char* name;
        QStringList shown;
        bool rightMarkers;
        // The amplitude is the distance between a side's horizontal markers: 5 − 2 = 3 on the
        // left, 1.5 − 1 = 0.5 on the right. The first shown line of the side gets it and later
        // ones stay empty; WLine2 in the first case is empty because the right markers are hidden.
        QStringList rows;  // time, value, amplitude
    } cases[] = {
        {"left markers with Line1 and WLine2", {"Line1", "WLine2"}, false, {"0.02,12,3", "0.02,52,"}},
        {"left markers with two left lines", {"Line1", "Line2"}, false, {"0.02,12,3", "0.02,22,"}},
        {"both sides", {"Line0", "WLine0", "WLine1"}, true, {"0.02,2,3", "0.02,32,0.5", "0.02,42,"}},
    };
    for (const auto& c : cases) {
        ScriptedAnswerer answers;
        ScriptedRelay relay;
        SensorReplies(relay);
        Owner owner;
        TfmR773* w = Open<TfmR773>(owner, "R773");
        w->FExperimentSensor = QStringLiteral("R773");
        MeasureRun(w);
        // The three columns are time, value and amplitude; their names end in the sensor name
        // given to the window above.
        MemoryProcessTable site({"_T_R773", "_R773", "_AMP_R773"}, 1);
        for (Tsp_XYLine* line : {w->Line0, w->Line1, w->Line2, w->WLine0, w->WLine1, w->WLine2})
            line->SetActive(c.shown.contains(line->objectName()));
        w->LineMarker0->SetVisible(true);
        // The moving marker's tag picks the sample to record: number 2, at 0.02 s, where channel c
        // reads 10·c + 2.
        w->LineMarker0->SetTag(2);
        w->hLStaticMarker0->SetVisible(true);
        w->hLStaticMarker0->SetPosition(2);
        w->hLLineMarker0->SetVisible(true);
        w->hLLineMarker0->SetPosition(5);
        w->hRStaticMarker0->SetVisible(c.rightMarkers);
        w->hRStaticMarker0->SetPosition(1);
        w->hRLineMarker0->SetVisible(c.rightMarkers);
        w->hRLineMarker0->SetPosition(1.5);
        LabMessages messages;
        messages.Take();
        w->bb0Click();
        QStringList rows;
        TJvMemoryData* t = site.Table();
        for (int r = 0; r < t->RecordCount(); ++r) {
            QStringList cells;
            for (int f = 0; f < t->FieldCount(); ++f) {
                const QVariant v = t->StoredValue(r, f);
                // An empty cell stands for a value that was never stored, so a missing amplitude
                // is not mistaken for 0.
                cells << (v.isValid() ? QString::number(v.toDouble()) : QString());
            }
            rows << cells.join(u',');
        }
        EXPECT_EQ(rows, c.rows) << c.name;
        const auto got = messages.Take();
        // One message for the click, however many lines added a row.
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].message, uint32_t(WM_LAB_POINT_ADDED));
    }
}

TEST(AccGyroWindows, TheChooserListsTheSixLegendsAndSetsTheLines) {
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    TfmR773* w = Open<TfmR773>(owner, "R773");
    w->WLine1->SetActive(false);
    QStringList items;
    // Queued before the action is triggered, because Trigger does not return until the dialog
    // closes; the timer fires inside the dialog's own event loop and works it from there. The
    // dialog is found as a child of the window.
    QTimer::singleShot(0, w, [&] {
        auto* dialog = w->findChild<TfmChooseCoords*>();
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->List->count(); ++i)
            items << dialog->List->item(i)->text() + (dialog->Checked(i) ? "+" : "-");
        dialog->SetChecked(0, false);
        dialog->SetChecked(4, true);
        dialog->accept();
    });
    ASSERT_TRUE(w->MotionPlot.alLines->Trigger(w->MotionPlot.acChooseCoords));
    EXPECT_EQ(items, (QStringList{"Ускорение X+", "Ускорение Y+", "Ускорение Z+", "Угл. скорость X+",
                                  "Угл. скорость Y-", "Угл. скорость Z+"}));
    // Item 0 was unchecked and item 4 checked, so Line0 goes and WLine1, hidden before, comes
    // back. The items follow the order of the lines.
    EXPECT_EQ(ShownLines(w), (QStringList{"Line1", "Line2", "WLine0", "WLine1", "WLine2"}));
}

TEST(AccGyroWindows, RatesFirstWindowShowsOnlyWzAndTakesTheScenariosLimits) {
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    TfmR447* w = Open<TfmR447>(owner, "R447");
    EXPECT_EQ(ShownLines(w), QStringList{"WLine2"});
    // The axes are swapped against the R773 window: rates on the left, accelerations on the right,
    // where the axis has neither caption, tick labels nor ticks.
    EXPECT_EQ(w->WLine2->YAxisKind(), Tsp_Axis::akLeft);
    EXPECT_EQ(w->Line0->YAxisKind(), Tsp_Axis::akRight);
    const Tsp_Axis* left = w->Plot0->LeftAxis();
    const Tsp_Axis* right = w->Plot0->RightAxis();
    EXPECT_EQ(left->Caption(), QStringLiteral("w, рад/с"));
    EXPECT_TRUE(right->Caption().isEmpty());
    EXPECT_TRUE(right->NoTicksLabel());
    EXPECT_FALSE(right->TicksLines());
    // The sensor's limits arrived on the axes of their quantities.
    EXPECT_DOUBLE_EQ(left->Max(), 4.36);
    EXPECT_DOUBLE_EQ(right->Max(), 78.4);
    // The marker with R in its name belongs to the rates and so moves to the left axis with them.
    EXPECT_EQ(w->hRLineMarker0->AxisKind(), Tsp_Axis::akLeft);
    // The window itself is never shown here, so isVisible would be false for any child; isHidden
    // tells that the control was hidden explicitly.
    EXPECT_TRUE(w->cbAccRange->isHidden());
    EXPECT_TRUE(w->cbGyroRange->isHidden());
    EXPECT_TRUE(w->MotionPlot.tbToolsChooseCoords->isHidden());
    EXPECT_FALSE(w->MotionPlot.acChooseCoords->isVisible());
    EXPECT_TRUE(w->LZeroLine->Visible());
    EXPECT_EQ(w->LZeroLine->Position(), 0);
    EXPECT_EQ(w->LZeroLine->AxisKind(), Tsp_Axis::akLeft);
    EXPECT_EQ(w->LZeroLine->WhenDraw(), Tsp_PlotMarker::wdBeforeSeries);

    // A scenario without line switches shows all six; its Min and Max replace the rate limits,
    // also at the start of a run.
    w->InitExperiment(Scenario({}, -5, 5));
    EXPECT_EQ(ShownLines(w).size(), 6);
    EXPECT_DOUBLE_EQ(w->FGyroMin, -5);
    EXPECT_DOUBLE_EQ(w->FGyroMax, 5);
    EXPECT_DOUBLE_EQ(left->Min(), -5);
    EXPECT_DOUBLE_EQ(left->Max(), 5);
    w->OnMeasureStart();
    EXPECT_DOUBLE_EQ(left->Max(), 5);
    EXPECT_DOUBLE_EQ(right->Max(), 78.4);
}

TEST(AccGyroWindows, OffsetIsAskedUntilANumberWithinASecondOrCancel) {
    SeparatorScope comma(u',');
    const struct {
        // The bounds -1000 and 1000 are themselves accepted. A number is read with a comma or a
        // point, and the caption keeps one decimal with a point: 2.25 becomes "dT=2.3".
        // Cancelling, at once or after a refused text, leaves the offset at 0.
        QStringList answers;  // "-" cancels the question, "ok" closes a message
        double offset;
        const char* caption;
        QStringList boxes;
    } cases[] = {
        {{"1000"}, 1000, "dT=1000.0", {}},
        {{"-1000"}, -1000, "dT=-1000.0", {}},
        {{"12,34"}, 12.34, "dT=12.3", {}},
        {{"abc", "ok", "-"},
         0,
         "dT=0",
         {"Поле \"Смещение времени, мс\": значение \"abc\" не принято.\r\nВведите число от -1000 до 1000."}},
        {{"1000.5", "ok", "2.25"},
         2.25,
         "dT=2.3",
         {"Поле \"Смещение времени, мс\": значение \"1000.5\" не принято.\r\nВведите число от -1000 до "
          "1000."}},
        {{"-"}, 0, "dT=0", {}},
    };
    for (const auto& c : cases) {
        ScriptedAnswerer answers;
        ScriptedRelay relay;
        SensorReplies(relay);
        Owner owner;
        TfmR273* w = Open<TfmR273>(owner, "R273");
        // All answers are queued before the click, since sbOffsetClick asks again and again until
        // it gets a valid number or a cancel.
        for (const QString& a : c.answers) {
            if (a == "-")
                answers.Cancel();
            else if (a == "ok")
                answers.Answer(IDOK);
            else
                answers.AnswerText(a);
        }
        w->sbOffsetClick();
        EXPECT_DOUBLE_EQ(w->FTimeOffset, c.offset) << c.answers.join('|').toStdString();
        EXPECT_EQ(w->sbOffset->text(), QString::fromUtf8(c.caption));
        QStringList boxes;
        QStringList typed = c.answers;
        // What remains is one entry for each question, a typed text or the cancel, so its size is
        // the number of questions expected and typed[inputs - 1] is the answer to the previous
        // one.
        typed.removeAll(QStringLiteral("ok"));
        int inputs = 0;
        for (const DialogCall& call : answers.Calls()) {
            if (call.kind == DialogCall::Message) {
                boxes << call.text;
                EXPECT_EQ(call.caption, QStringLiteral("Внимание"));
                EXPECT_EQ(call.flags, unsigned(MB_LAB_STYLE | MB_ICONWARNING));
            } else {
                EXPECT_EQ(call.caption, QStringLiteral("Ввод данных"));
                EXPECT_EQ(call.text, QStringLiteral("Введите смещение времени, мс:"));
                // The question starts from the caption and then from the text as the user left it.
                EXPECT_EQ(call.value, inputs == 0 ? QStringLiteral("0") : typed[inputs - 1]);
                ++inputs;
            }
        }
        EXPECT_EQ(boxes, c.boxes) << c.answers.join('|').toStdString();
        EXPECT_EQ(inputs, typed.size());
        // The locale's separator is back.
        EXPECT_EQ(DecimalSeparator(), u',');
    }
}

TEST(AccGyroWindows, OffsetWindowShiftsTimesAndShowsOnlyTheRates) {
    SeparatorScope dot(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    SensorReplies(relay);
    Owner owner;
    TfmR273* w = Open<TfmR273>(owner, "R273");
    EXPECT_EQ(ShownLines(w), (QStringList{"WLine0", "WLine1", "WLine2"}));
    EXPECT_EQ(w->Plot0->LeftAxis()->Caption(), QStringLiteral("w, рад/с"));
    EXPECT_DOUBLE_EQ(w->Plot0->LeftAxis()->Max(), 4.36);
    EXPECT_TRUE(w->cbAccRange->isHidden());
    EXPECT_FALSE(w->miXAcc->isVisible());

    w->OnMeasureStart();
    EXPECT_FALSE(w->sbOffset->isEnabled());
    Feed(w, 4, {1, 2, 3});
    ASSERT_EQ(w->WLine1->Count(), 3);
    // Times are taken at the middle of each period, (k + 0.5) · 0.01 s, and not at its start as in
    // the R773 window.
    EXPECT_DOUBLE_EQ(w->WLine1->X(0), 0.005);
    EXPECT_DOUBLE_EQ(w->WLine1->X(1), 0.015);
    EXPECT_DOUBLE_EQ(w->WLine1->X(2), 0.025);
    EXPECT_EQ(w->stbData->currentMessage(), QStringLiteral("wy, рад/с = 3\t"));
    w->OnMeasureStop();
    EXPECT_TRUE(w->sbOffset->isEnabled());

    answers.AnswerText("12,34");
    w->sbOffsetClick();
    w->OnMeasureStart();
    // Accelerations are fed as well, to show that they do not reach the export of this window.
    Feed(w, 0, {7, 8});
    Feed(w, 3, {1, 2});
    // The offset is entered in milliseconds and added in seconds: 12.34 ms moves the first sample
    // from 0.005 to 0.01734 s, exported as 0.0173.
    EXPECT_DOUBLE_EQ(w->WLine0->X(0), 0.005 + 0.01234);
    w->OnMeasureStop();
    QStringList lines;
    w->ExportToList(&lines);
    // The wy column is empty though the previous run filled that line, so a new start clears the
    // lines. A shown line without samples still keeps its column.
    EXPECT_EQ(lines,
              (QStringList{"t, с\twx, рад/с\twy, рад/с\twz, рад/с", "0.0173\t1\t\t", "0.0273\t2\t\t"}));

    // A scenario's acceleration switches do not show those lines; its range still goes out.
    relay.Sent.clear();
    w->InitExperiment(Scenario({"AccX_Enable=1", "AccelRange=2", "GyroY_Enable=0"}));
    EXPECT_EQ(ShownLines(w), (QStringList{"WLine0", "WLine2"}));
    EXPECT_TRUE(SentCommands(relay).contains("ACC_RANGE=2 0"));

    QStringList items;
    QTimer::singleShot(0, w, [&] {
        auto* dialog = w->findChild<TfmChooseCoords*>();
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->List->count(); ++i) items << dialog->List->item(i)->text();
        // Closes the dialog without applying anything; only the names on offer are checked, and
        // the accelerations are not among them.
        dialog->reject();
    });
    ASSERT_TRUE(w->MotionPlot.alLines->Trigger(w->MotionPlot.acChooseCoords));
    EXPECT_EQ(items, (QStringList{"Угл. скорость X", "Угл. скорость Y", "Угл. скорость Z"}));
}
