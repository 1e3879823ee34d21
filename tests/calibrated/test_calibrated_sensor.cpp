// The calibrated sensor window's own rules: the conversion through the loaded table, the blocks and
// the sample-by-sample display after a sudden change, the averaging, the placement of points by the
// data-entry mode, continuing a curve, the captions by model code, markers, export; and the table
// dialog's file and the upload's checks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <limits>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <deque>
#include <iomanip>

#include "ActionList.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FrameworkTestSupport.h"
#include "LabMessages.h"
#include "MemoryProcessTable.h"
#include "Sleeper.h"
#include "TValueListEditor.h"
#include "TestFolder.h"
#include "TfmCalibrate.h"
#include "TfmCalibratedSensor.h"
#include "Timer.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tCalibrationFile.h"
#include "tMarkedPoints.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// The main window's side of the data-entry modes: the mode, and a queue of answers to "is a press
// pending?" with the abscissa each one gives.
class MarkingSite : public tMarkedPoints {
public:
    explicit MarkingSite(int mode) : mode_(mode) { SetInstance(this); }
    ~MarkingSite() override { SetInstance(nullptr); }
    int DataEntryMode() const override { return mode_; }
    bool TakeSavePoint(double* x, uint8_t channel, int subChannel) override {
        asked.push_back({channel, subChannel});
        if (answers.empty()) {
            *x = 0;
            return false;
        }
        const auto [pending, at] = answers.front();
        answers.pop_front();
        *x = at;
        return pending;
    }
    std::deque<std::pair<bool, double>> answers;
    std::vector<std::pair<int, int>> asked;

private:
    int mode_;
};

// What a sensor answers when its window opens.
void SensorReplies(ScriptedRelay& relay) {
    const std::pair<const char*, const char*> replies[] = {
        {"MIN_FREQ=?", "20000"}, {"MAX_FREQ=?", "1000000"}, {"FREQ=?", "20000"},
        {"MIN_VALUE=?", "0"},    {"MAX_VALUE=?", "100"},    {"ADC_REF", "3.3"},
        {"ADC_DROP", "4096"},    {"MODE=?", "L"},           {"TABLE=?", "B"}};
    for (const auto& [request, reply] : replies)
        relay.Replies[QString::fromLatin1(request)] = QString::fromLatin1(reply);
}

class NoSleep : public tSleeper {
public:
    NoSleep() { SetDeviceSleeper(this); }
    ~NoSleep() override { SetDeviceSleeper(nullptr); }
    void Sleep(int) override {}
};

// A window with an owner that stands in for the main window: the sensor list and the main actions.
// The sensor reports no caption and no units, so a model with a caption of its own shows that.
struct Window {
    explicit Window(const QString& model = QStringLiteral("F747")) {
        SensorReplies(relay);
        owner.SetRow(0, model);
        w = new TfmCalibratedSensor(&owner);
        w->ShowRowCaption(0, model);
        w->FNotifyClose = false;
        w->Init();
    }
    ~Window() { delete w; }
    // Table mode with a loaded table.
    void TableMode(std::map<int, double> table, double min, double max) {
        w->cbInterpol->setCurrentIndex(TfmDatCMeasureMDI::kTableMode);
        w->FCalibration = std::move(table);
        w->FCalMin = min;
        w->FCalMax = max;
    }
    void Add(std::vector<double> values, int channel = 0) { w->AddValues(&values, channel, 0); }
    Points Line() const {
        Points p;
        for (int i = 0; i < w->Line0->Count(); ++i) p.emplace_back(w->Line0->X(i), w->Line0->Y(i));
        return p;
    }

    NoSleep noSleep;
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    TestOwner owner;
    TfmCalibratedSensor* w = nullptr;
};

void ExpectPoints(const Points& got, const Points& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-9) << "x of point " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << "y of point " << i;
    }
}

}  // namespace

TEST(CalibratedSensor, TableToValue) {
    Window win;
    win.TableMode({{100, 0.0}, {200, 10.0}, {300, 15.0}}, 0, 20);
    const std::pair<double, double> cases[] = {{150, 5.0},  {200, 10.0}, {250, 12.5}, {50, 0},
                                               {400, 20.0}, {500, 20},   {100, 0},    {300, 15}};
    for (const auto& [code, value] : cases) {
        const std::optional<double> got = win.w->TableToValue(code);
        ASSERT_TRUE(got) << code;
        EXPECT_DOUBLE_EQ(*got, value) << code;
    }
    // Codes as far apart as an int goes (a table written from a garbage file) and codes past them
    // convert without overflow; a code that is no number gives no value.
    win.TableMode({{std::numeric_limits<int>::min(), 2.0}, {std::numeric_limits<int>::max(), 1.0}}, 0, 20);
    for (const double code : {0.0, 1e308, -1e308, std::numeric_limits<double>::infinity()}) {
        const std::optional<double> got = win.w->TableToValue(code);
        ASSERT_TRUE(got) << code;
        EXPECT_GE(*got, 0.0);
        EXPECT_LE(*got, 20.0);
    }
    EXPECT_FALSE(win.w->TableToValue(std::numeric_limits<double>::quiet_NaN()));
    // With fewer than two entries there is no line to convert through: no value, no point.
    for (const std::map<int, double>& table : {std::map<int, double>{}, std::map<int, double>{{100, 1}}}) {
        win.TableMode(table, 0, 20);
        EXPECT_FALSE(win.w->TableToValue(150));
        win.w->OnMeasureStart();
        win.Add({150, 150, 150});
        EXPECT_EQ(win.w->Line0->Count(), 0);
        win.w->OnMeasureStop();
    }
}

// The segment a code falls in is the one that ends at the first entry from the second on whose code
// is not below it, else the last: codes on an entry, between two, below the first, past the last,
// between whole numbers and beyond what an int holds all convert through that segment exactly.
TEST(CalibratedSensor, TableToValueTakesTheSegmentOfTheCode) {
    Window win;
    const std::map<int, double> table = {{std::numeric_limits<int>::min(), -7.5}, {-300, -3.25}, {-1, -0.5},
                                         {0, 0.0},  {1, 0.125},  {7, 1.0},  {8, 1.5},   {4095, 100.0},
                                         {4096, 99.0}, {std::numeric_limits<int>::max() - 1, 1e6},
                                         {std::numeric_limits<int>::max(), 2e6}};
    win.TableMode(table, -1e300, 1e300);
    std::vector<double> codes = {-0.0,
                                 -0.5,
                                 1e308,
                                 -1e308,
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::nextafter(double(std::numeric_limits<int>::min()), 0.0),
                                 std::nextafter(double(std::numeric_limits<int>::max()), 0.0)};
    for (const auto& [code, value] : table)
        for (const double d : {-1.0, -0.5, -0.25, -1e-9, 0.0, 1e-9, 0.25, 0.5, 1.0})
            codes.push_back(double(code) + d);
    for (const double code : codes) {
        auto a = std::next(table.begin());
        while (a != table.end() && a->first < code) ++a;
        if (a == table.end()) a = std::prev(table.end());
        const auto b = std::prev(a);
        const double r = b->second + (code - double(b->first)) * (a->second - b->second) /
                                         (double(a->first) - double(b->first));
        const double expected = std::clamp(r, -1e300, 1e300);
        const std::optional<double> got = win.w->TableToValue(code);
        ASSERT_TRUE(got) << code;
        EXPECT_EQ(*got, expected) << std::setprecision(17) << code;
    }
}

// How many samples make a block, and where its points go.
TEST(CalibratedSensor, BlocksFollowTheAveragingTime) {
    struct Case {
        const char* what;
        int period;
        double timeout;
        int samples;
        int points;
        double firstX, lastX;
    };
    const Case cases[] = {
        {"every sample a block", 20000, 0.02, 7, 7, 0, 0.12},
        {"five samples a block", 20000, 0.11, 12, 2, 0, 0.1},
        {"2000 samples at most", 1000, 100.0, 4100, 2, 0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window win;
        win.TableMode({{0, 0.0}, {1000, 100.0}}, 0, 100);
        win.w->FDeflection = 1000;  // no sudden change
        win.w->FTimeout = c.timeout;
        win.w->FFreq = c.period;
        win.w->OnMeasureStart();
        win.Add(std::vector<double>(c.samples, 500));
        const Points line = win.Line();
        ASSERT_EQ(static_cast<int>(line.size()), c.points);
        EXPECT_NEAR(line.front().first, c.firstX, 1e-9);
        EXPECT_NEAR(line.back().first, c.lastX, 1e-9);
        EXPECT_DOUBLE_EQ(line.back().second, 50);
        EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("t, °C = 50"));
    }
}

// A block in which the value moves by the deflection or more from the block's first sample is drawn
// sample by sample, and so are the next PacketCount - 1 blocks; the others are averaged.
TEST(CalibratedSensor, SuddenChangeShowsTheSamples) {
    struct Case {
        const char* what;
        int packetCount;
        std::vector<double> samples;  // quantities (the table is the identity), 5 to a block
        Points line;
    };
    const double t = 0.02;
    const Case cases[] = {
        {"steady: averaged", 1, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2}, {{0, 1}, {5 * t, 2}}},
        {"a jump inside the second block",
         1,
         {1, 1, 1, 1, 1, 2, 2, 3.5, 2, 2, 2, 2, 2, 2, 2},
         {{0, 1}, {1 * t, 2}, {2 * t, 2}, {3 * t, 3.5}, {4 * t, 2}, {5 * t, 2}, {10 * t, 2}}},
        {"just below the deflection", 1, {1, 1, 1, 1, 1, 2, 2, 2.99, 2, 2}, {{0, 1}, {5 * t, 2.198}}},
        {"two blocks sample by sample",
         2,
         {1, 1, 1, 1, 1, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
         {{0, 1},
          {1 * t, 2},
          {2 * t, 2},
          {3 * t, 3},
          {4 * t, 2},
          {5 * t, 2},
          {6 * t, 2},
          {7 * t, 2},
          {8 * t, 2},
          {9 * t, 2},
          {10 * t, 2},
          {15 * t, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window win;
        win.TableMode({{0, 0.0}, {100, 100.0}}, 0, 100);
        win.w->FTimeout = 0.11;
        win.w->FDeflection = 1.0;
        win.w->FPacketCount = c.packetCount;
        win.w->FFreq = 20000;
        win.w->OnMeasureStart();
        win.Add(c.samples);
        ExpectPoints(win.Line(), c.line);
    }
}

TEST(CalibratedSensor, AveragingAgainstTime) {
    Window win;
    win.w->FFreq = 20000;
    win.w->edAVG->setText(QStringLiteral("10"));
    win.w->OnMeasureStart();
    std::vector<double> samples;
    for (int i = 0; i < 25; ++i) samples.push_back(i);
    win.Add(samples);
    ExpectPoints(win.Line(), {{0.1, 4.5}, {0.3, 14.5}});
    win.Add({1, 2, 3}, 1);  // other channels are not this window's
    EXPECT_EQ(win.w->Line0->Count(), 2);
    double last = 0;
    EXPECT_TRUE(win.w->GetLastValue(0, &last));
    EXPECT_EQ(last, 14.5);
    EXPECT_FALSE(win.w->GetLastValue(1, &last));
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("t, °C = 14.5"));
}

// Each average is placed by the main window's data-entry mode.
TEST(CalibratedSensor, PointsPlacedByTheDataEntryMode) {
    struct Case {
        const char* what;
        int mode;
        std::vector<std::pair<bool, double>> answers;  // pending press?, abscissa; one per reading
        std::vector<double> readings;
        Points line;
    };
    const Case cases[] = {
        {"against time", 0, {}, {5, 6, 7}, {{0, 5}, {0.02, 6}, {0.04, 7}}},
        {"one against another plots against time", 4, {}, {5, 6}, {{0, 5}, {0.02, 6}}},
        {"by press: the empty line takes the reading",
         1,
         {{false, 0}, {false, 0}, {true, 1}, {false, 1}},
         {5, 6, 7, 8},
         {{0, 6}, {1, 8}}},
        {"by press: a pending press keeps the point and opens the next",
         1,
         {{true, 1}, {true, 2}, {false, 2}},
         {5, 6, 7},
         {{1, 5}, {2, 7}}},
        {"variable step follows the same rule",
         2,
         {{false, 0}, {true, 2.5}, {false, 2.5}},
         {5, 6, 7},
         {{0, 5}, {2.5, 7}}},
        {"entered abscissa: only a pending press adds",
         3,
         {{false, 0}, {true, 3.5}, {false, 3.5}, {true, 7}},
         {5, 6, 7, 8},
         {{3.5, 6}, {7, 8}}},
        {"an unknown mode adds nothing", 9, {}, {5, 6}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkingSite site(c.mode);
        site.answers.assign(c.answers.begin(), c.answers.end());
        Window win;
        win.w->Tag = 3;
        win.w->FFreq = 20000;
        win.w->OnMeasureStart();
        for (double r : c.readings) win.Add({r});
        ExpectPoints(win.Line(), c.line);
        EXPECT_TRUE(site.answers.empty());
        for (const auto& [channel, sub] : site.asked) {
            EXPECT_EQ(channel, 3);
            EXPECT_EQ(sub, 0);
        }
    }
}

TEST(CalibratedSensor, ContinuingACurve) {
    Window win;
    win.w->SetXLimits(0, 20);
    win.w->FFreq = 1000000;
    win.w->OnMeasureStart();
    win.Add({1});
    win.w->OnMeasureStop();
    win.w->Line0->AddXY(47, 2);
    win.owner.ContinuesCurve = true;
    win.w->OnMeasureStart();
    EXPECT_EQ(win.w->Line0->Count(), 2);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Min(), 40);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Max(), 60);
    win.w->OnMeasureStop();
    win.owner.ContinuesCurve = false;
    win.w->OnMeasureStart();
    EXPECT_EQ(win.w->Line0->Count(), 0);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Min(), 0);
    EXPECT_EQ(win.w->Plot0->BottomAxis()->Max(), 20);
    // While measuring the window's actions and the add button rest.
    EXPECT_FALSE(win.w->acToolsExport->isEnabled());
    EXPECT_FALSE(win.w->acCalibrateTable->isEnabled());
    EXPECT_FALSE(win.w->cbInterpol->isEnabled());
    EXPECT_TRUE(win.w->bb0->isHidden());
    win.w->OnMeasureStop();
    EXPECT_TRUE(win.w->acToolsExport->isEnabled());
    EXPECT_FALSE(win.w->bb0->isHidden());
}

TEST(CalibratedSensor, LeftAxisCaptionByModelCode) {
    struct Case {
        const char* model;
        const char* caption;  // the sensor's own caption
        const char* axis;
    };
    const Case cases[] = {
        {"F747", "", "t, °C"},
        {"F017", "", "t, °C"},
        {"V647", "", "U, В"},
        {"D197", "", "Qv, см^3/с"},
        {"V077", "", "Активность хлорид-ионов"},
        {"F747", "Температура", "Температура"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ScriptedAnswerer answers;
        ScriptedRelay relay;
        SensorReplies(relay);
        relay.Replies[QStringLiteral("CAPTION=?")] = QString::fromUtf8(c.caption);
        TestOwner owner;
        owner.SetRow(0, QString::fromLatin1(c.model));
        TfmCalibratedSensor w(&owner);
        w.FNotifyClose = false;
        w.Init();
        EXPECT_EQ(w.Plot0->LeftAxis()->Caption(), QString::fromUtf8(c.axis));
    }
}

TEST(CalibratedSensor, ModelSwitches) {
    EXPECT_FALSE(Window(QStringLiteral("V347")).w->sbMarker->isHidden());
    EXPECT_TRUE(Window(QStringLiteral("F747")).w->sbMarker->isHidden());
    Window l047(QStringLiteral("L047"));
    EXPECT_EQ(l047.w->Plot0->BottomAxis()->Max(), 5);
    EXPECT_EQ(l047.w->FMaxX, 5);
}

TEST(CalibratedSensor, MarkersReadoutsAndExport) {
    Window win;
    win.w->resize(600, 400);
    win.w->FFreq = 1000000;
    win.w->OnMeasureStart();
    win.Add({10, 20, 30, 40});
    win.w->OnMeasureStop();
    win.w->Plot0->resize(500, 300);
    Tsp_Axis* x = win.w->Plot0->BottomAxis();
    Tsp_Axis* y = win.w->Plot0->LeftAxis();
    x->SetMinMax(0, 4);
    LabMessages messages;

    win.w->Plot0MouseUp(mbRight, x->PixelFromValue(1.1), y->PixelFromValue(5));
    win.w->Plot0MouseUp(mbLeft, x->PixelFromValue(2.9), y->PixelFromValue(5));
    EXPECT_TRUE(win.w->StaticMarker0->Visible());
    EXPECT_EQ(win.w->StaticMarker0->Tag(), 1);
    EXPECT_EQ(win.w->LineMarker0->Tag(), 3);
    EXPECT_EQ(win.w->lbData->text(), QStringLiteral("t, °C = 40\r\nt, с = 3.0\r\ndt, с = 2.0"));
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("t, °C = 40"));
    auto sent = messages.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, WM_LAB_STATIC_MARKER_MOVED);
    EXPECT_EQ(sent[1].message, WM_LAB_LINE_MARKER_MOVED);

    // Between the markers, both ends included.
    QStringList lines;
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({"t, с\tt, °C", "1.0\t20", "2.0\t30", "3.0\t40"}));

    // A right click left of the axis takes the reference marker away.
    x->SetMinMax(0.5, 4);
    win.w->Plot0MouseUp(mbRight, x->PixelFromValue(0.5) - 3, y->PixelFromValue(5));
    EXPECT_FALSE(win.w->StaticMarker0->Visible());
    EXPECT_EQ(win.w->StaticMarker0->Tag(), 0);
    EXPECT_EQ(win.w->lbData->text(), QStringLiteral("t, °C = 40\r\nt, с = 3.0"));
    sent = messages.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, WM_LAB_STATIC_MARKER_MOVED);
    lines.clear();
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines.size(), 5);

    // Another window's marker moves this one's to its nearest point, and nothing is posted; the
    // readout gives the distance to it again.
    Tsp_LineMarker other(nullptr);
    other.SetPosition(0.2);
    win.w->SyncStaticMarker(&other);
    EXPECT_EQ(win.w->StaticMarker0->Tag(), 0);
    EXPECT_EQ(win.w->lbData->text(), QStringLiteral("t, °C = 40\r\nt, с = 3.0\r\ndt, с = 3.0"));
    EXPECT_TRUE(messages.Take().empty());

    // Marked points, when there are any, are what goes out, in order.
    win.w->FMarkedPoints = {3, 0, 9};
    lines.clear();
    win.w->ExportToList(&lines);
    EXPECT_EQ(lines, QStringList({"t, с\tt, °C", "0.0\t10", "3.0\t40"}));
}

// Loading the table waits for its rows a bounded time, and ends with the clean-up and a message.
TEST(CalibratedSensor, TableLoadThatGetsNoRows) {
    Window win;
    win.relay.Replies[QStringLiteral("MIN_VALUE=?")] = QStringLiteral("0");
    win.relay.Replies[QStringLiteral("MAX_VALUE=?")] = QStringLiteral("10");
    win.relay.Replies[QStringLiteral("ADC_REF")] = QStringLiteral("3.3");
    win.relay.Replies[QStringLiteral("ADC_DROP")] = QStringLiteral("4096");
    const int before = TfmDatCMeasureMDI::TableWaitMs;
    TfmDatCMeasureMDI::TableWaitMs = 100;
    LabMessages messages;
    win.w->FCalibration = {{0, 0}, {10, 10}};
    win.w->cbInterpol->setCurrentIndex(3);
    win.relay.Sent.clear();
    try {
        win.w->cbInterpolChange();
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Калибровочная таблица не получена от датчика."));
    }
    TfmDatCMeasureMDI::TableWaitMs = before;
    EXPECT_EQ(win.w->FCalibrate, nullptr);
    EXPECT_TRUE(win.w->FCalibration.empty());
    ASSERT_FALSE(win.relay.Sent.empty());
    EXPECT_EQ(win.relay.Sent.back().first, QStringLiteral("CLOSE"));
    std::vector<qintptr> suspend;
    for (const auto& m : messages.Take())
        if (m.message == WM_LAB_SUSPEND_ACTIONS) suspend.push_back(m.lParam);
    EXPECT_EQ(suspend, std::vector<qintptr>({1, 0}));
}

TEST(CalibratedSensor, ScenarioMode) {
    struct Case {
        const char* mode;
        QString sent;  // the interpolation command
    };
    const Case cases[] = {
        {"1", "MODE=S"}, {"2", "MODE=A"}, {"7", "MODE=L"}, {"-1", "MODE=L"}, {"", "MODE=L"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Window win;
        win.relay.Sent.clear();
        tMySensor sensor;
        sensor.Params = {QStringLiteral("Mode=") + QString::fromLatin1(c.mode)};
        win.w->InitExperiment(sensor);
        ASSERT_FALSE(win.relay.Sent.empty());
        EXPECT_EQ(win.relay.Sent.front().first, c.sent);
    }
}

// The replies of the table protocol, one by one.
TEST(CalibratedSensor, TableReplies) {
    Window win;
    TfmCalibrate dialog(nullptr, 'B');
    win.w->FCalibrate = &dialog;
    // A count of 5: five GET requests, five rows.
    for (int i = 1; i <= 5; ++i)
        win.relay.Replies[QStringLiteral("GET %1").arg(i)] = QStringLiteral("0.%1,1%1.5").arg(i);
    win.relay.Sent.clear();
    win.w->OnReply(QStringLiteral("LENGTH"), QString(QChar(5)), true);
    EXPECT_TRUE(win.w->tmGet->Enabled());
    EXPECT_EQ(dialog.Gauge->maximum(), 6);
    win.w->tmGetTimer();
    EXPECT_EQ(dialog.RowCount(), 5);
    EXPECT_EQ(dialog.lbeCount->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.Rows().front(), QStringLiteral("0.1=11.5"));
    EXPECT_FALSE(dialog.Reading());
    EXPECT_TRUE(win.w->tmCalibrate->Enabled());
    // A reply without a comma adds nothing.
    win.w->OnReply(QStringLiteral("GET 6"), QStringLiteral("12"), true);
    EXPECT_EQ(dialog.RowCount(), 5);
    win.w->OnReply(QStringLiteral("RAW"), QStringLiteral(" 0.512  "), true);
    EXPECT_EQ(dialog.lbeCurrent->text(), QStringLiteral("0.512"));
    win.w->FCalibrate = nullptr;
    win.w->tmCalibrate->SetEnabled(false);

    // "MODE=?" selects without sending a mode.
    win.relay.Sent.clear();
    win.w->OnReply(QStringLiteral("MODE=?"), QStringLiteral("S"), true);
    EXPECT_EQ(win.w->cbInterpol->currentIndex(), 1);
    EXPECT_EQ(win.relay.Sent.front().first, QStringLiteral("CAPTION=?"));
    // The table letter and the two actions.
    win.w->OnReply(QStringLiteral("TABLE=?"), QStringLiteral("U"), true);
    EXPECT_TRUE(win.w->acTableUser->isChecked());
    EXPECT_EQ(win.w->FTable, 'U');
    win.w->OnReply(QStringLiteral("TABLE=?"), QStringLiteral("CONNECT: Error #18(006)").leftJustified(39),
                   true);
    EXPECT_EQ(win.w->FTable, '?');
    EXPECT_FALSE(win.w->tlbCalibrate->isHidden());
    // Unparsable reference figures name the handler.
    try {
        win.w->OnReply(QStringLiteral("ADC_REF"), QStringLiteral("x"), true);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TfmDatCMeasureMDI::OnGetAdcRef:\r\n -> \"ADC_REF\"\r\n <- \"x\""));
    }
}

TEST(CalibrationDialog, Buttons) {
    struct Case {
        char table;
        int rows;
        bool ok, add, drop;
    };
    const Case cases[] = {{'B', 0, false, true, false},
                          {'U', 0, true, true, false},
                          {'B', 62, true, true, true},
                          {'B', 63, true, false, true}};
    for (const Case& c : cases) {
        TfmCalibrate d(nullptr, c.table);
        for (int i = 0; i < c.rows; ++i) d.AddRow(QString::number(i), QString::number(i));
        d.ShowProgress(false);
        d.UpdateButtons();
        EXPECT_EQ(d.bbOk->isEnabled(), c.ok) << c.table << c.rows;
        EXPECT_EQ(d.sbAddPoint->isEnabled(), c.add) << c.rows;
        EXPECT_EQ(d.sbDropAll->isEnabled(), c.drop) << c.rows;
        EXPECT_EQ(d.lbeCount->text(), QString::number(c.rows));
    }
    ScriptedAnswerer answers;
    TfmCalibrate d(nullptr, 'U');
    d.lbeCurrent->setText(QStringLiteral(" 0.512 "));
    answers.AnswerText(QStringLiteral("12,5"));
    d.sbAddPointClick();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].caption, QStringLiteral("Ввод данных"));
    EXPECT_EQ(answers.Calls()[0].text, QStringLiteral("Введите значение величины в точке 0.512 :"));
    EXPECT_EQ(d.Rows(), QStringList({"0.512=12.5"}));
    d.vleData->setCurrentCell(0, 0);
    d.sbDropPointClick();
    EXPECT_EQ(d.RowCount(), 0);
    // In an ADC's table a point taken at a lower reading stands before the points above it.
    d.SetRawRange(0, 3.3);
    for (const char* reading : {"0.512", "1.5", "0.2"}) {
        d.lbeCurrent->setText(QString::fromLatin1(reading));
        answers.AnswerText(QStringLiteral("1"));
        d.sbAddPointClick();
    }
    EXPECT_EQ(d.Rows(), QStringList({"0.2=1", "0.512=1", "1.5=1"}));

    // With a range, "+" asks for a quantity within it: any other text is refused with the field's box
    // and asked again, and no point is added; the range's ends are taken.
    d.lbeMin->setText(QStringLiteral("10"));
    d.lbeMax->setText(QStringLiteral("60"));
    d.lbeCurrent->setText(QStringLiteral("2"));
    for (const char* bad : {"0", "-1", "1e300", "2147483647", "60.5", "", "abc"}) {
        SCOPED_TRACE(bad);
        answers.Clear();
        answers.AnswerText(QString::fromLatin1(bad));
        answers.Answer(IDOK);
        answers.Cancel();
        d.sbAddPoint->click();
        const QString range = QStringLiteral("число от 10 до 60");
        const QString box =
            *bad ? QStringLiteral("Поле \"Величина\": значение \"%1\" не принято.\r\nВведите %2.")
                       .arg(QString::fromLatin1(bad), range)
                 : QStringLiteral("Поле \"Величина\" не заполнено.\r\nВведите %1.").arg(range);
        ASSERT_EQ(answers.Calls().size(), 3u);
        EXPECT_EQ(answers.Calls()[1].caption, QStringLiteral("Внимание"));
        EXPECT_EQ(answers.Calls()[1].text.toStdString(), box.toStdString());
        EXPECT_EQ(answers.Calls()[2].value, QString::fromLatin1(bad));
        EXPECT_EQ(d.RowCount(), 3);
    }
    for (const char* end : {"10", "60"}) {
        answers.AnswerText(QString::fromLatin1(end));
        d.sbAddPoint->click();
    }
    EXPECT_EQ(d.Rows(), QStringList({"0.2=1", "0.512=1", "1.5=1", "2=10", "2=60"}));
}

TEST(CalibrationDialog, NumberTexts) {
    const std::pair<const char*, bool> cases[] = {
        {"12.5", true},   {"12,5", true}, {" -3 ", true},   {"1e3", true},      {"", false},   {"abc", false},
        {"1.2.3", false}, {"1\t", false}, {"1\r\n", false}, {"1;CLEAR", false}, {"1 2", false}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(TfmCalibrate::IsNumberText(QString::fromLatin1(text)), number) << text;
}

// A calibration file written and read back, also through the dialog's buttons.
TEST(CalibrationDialog, FileRoundTrip) {
    QFile fixture(TestData(QStringLiteral("calibration/table.txt")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    QString min, max;
    const QStringList rows = tCalibrationFile::Parse(bytes, &min, &max);
    EXPECT_EQ(rows, QStringList({"0.5=10", "1,65=35,5", "3=Температура"}));
    EXPECT_EQ(min, QStringLiteral("-10"));
    EXPECT_EQ(max, QStringLiteral("60"));
    EXPECT_EQ(tCalibrationFile::Text(rows, min, max), bytes);
    // An empty range text is not written.
    EXPECT_EQ(tCalibrationFile::Text({QStringLiteral("1=2")}, QString(), QStringLiteral("5")),
              QByteArray("1=2\r\nMax=5\r\n"));

    TestFolder folder;
    ScriptedAnswerer answers;
    TfmCalibrate d(nullptr, 'B');
    answers.AnswerText(fixture.fileName());
    d.sbLoadClick();
    EXPECT_EQ(d.Rows(), rows);
    EXPECT_EQ(d.lbeMin->text(), min);
    EXPECT_EQ(d.lbeMax->text(), max);
    EXPECT_EQ(d.lbeCount->text(), QStringLiteral("3"));
    answers.AnswerText(folder.Path(QStringLiteral("saved.txt")));
    d.sbSaveClick();
    EXPECT_EQ(folder.Read(QStringLiteral("saved.txt")), bytes);
    EXPECT_EQ(d.Rows(), rows);  // the range stays out of the rows
}

// A file whose range is no number is refused whole with a message naming it; the dialog keeps its rows.
TEST(CalibrationDialog, FileWithARangeThatIsNoNumberIsRefused) {
    TestFolder folder;
    ScriptedAnswerer answers;
    TfmCalibrate d(nullptr, 'B');
    const std::pair<const char*, const char*> cases[] = {{"1=2\r\nMin=abc\r\nMax=5\r\n", "Min=abc"},
                                                         {"1=2\r\nMin=0\r\nmax=5 V\r\n", "Max=5 V"}};
    for (const auto& [text, named] : cases) {
        const QString path = folder.Path(QStringLiteral("range.txt"));
        folder.Write(QStringLiteral("range.txt"), text);
        answers.AnswerText(path);
        QString message;
        try {
            d.sbLoadClick();
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message,
                  QStringLiteral("Невозможно загрузить таблицу из '%1'.\r\nПричина: %2 не является числом.")
                      .arg(path, QString::fromUtf8(named)));
        EXPECT_EQ(d.RowCount(), 0);
        EXPECT_TRUE(d.lbeMin->text().isEmpty());
    }
}

// A file that is no regular file, or is larger than a table can be, is refused unread with the reason;
// the dialog keeps its rows.
TEST(CalibrationDialog, AFileThatIsNoTableFileIsRefusedUnread) {
    TestFolder folder;
    ScriptedAnswerer answers;
    TfmCalibrate d(nullptr, 'B');
    folder.Write(QStringLiteral("big.txt"), "1=2\r\n");
    ASSERT_TRUE(QFile::resize(folder.Path(QStringLiteral("big.txt")), tCalibrationFile::kMaxBytes + 1));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path(QStringLiteral("pipe.txt"))).constData(), 0600), 0);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/dev/zero"), QStringLiteral("не является обычным файлом")},
        {folder.Path(QStringLiteral("pipe.txt")), QStringLiteral("не является обычным файлом")},
        {folder.Path(QStringLiteral("big.txt")), QStringLiteral("больше 1048576 байт (1048577 байт)")},
    };
    for (const auto& [path, says] : cases) {
        answers.AnswerText(path);
        QString message;
        try {
            d.sbLoadClick();
        } catch (const EFOpenError& e) {
            message = e.Message();
        }
        EXPECT_TRUE(message.contains(path) && message.contains(says)) << message.toStdString();
        EXPECT_EQ(d.RowCount(), 0);
    }
}

// With the experiment's "UseAutoAdd" the samples of each run of values go into the processing table
// by its mode, however many one run brings: in "APPEND" every point a row of its own, in "EDIT" one
// record on the newest point, in "REWRITE" the range up to the newest point; without the option
// nothing is written.
TEST(CalibratedSensor, AutoAddWritesEverySampleOfABlock) {
    struct Case {
        const char* name;
        bool autoAdd;
        int mode;
        std::vector<std::vector<double>> blocks;
        std::vector<double> rows;  // the values the table holds afterwards
    } cases[] = {
        {"APPEND, one sample a block", true, 1, {{10}, {20}, {30}}, {10, 20, 30}},
        {"APPEND, three samples in one block", true, 1, {{10, 20, 30}, {40}, {}}, {10, 20, 30, 40}},
        {"APPEND, all in one block", true, 1, {{10, 20, 30, 40, 50}}, {10, 20, 30, 40, 50}},
        {"EDIT keeps one record on the newest", true, 0, {{10, 20, 30}, {40}}, {40}},
        {"REWRITE writes the range up to the newest", true, 2, {{10, 20, 30}, {40}}, {10, 20, 30, 40}},
        {"option off", false, 1, {{10, 20, 30}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryProcessTable site({QStringLiteral("_T_F747"), QStringLiteral("_F747")}, c.mode);
        TfmCalibratedSensor::AutoAddOption = [&c](QWidget*) { return c.autoAdd; };
        Window win;
        win.w->FExperimentSensor = QStringLiteral("F747");
        win.w->FFreq = 1000000;
        win.w->OnMeasureStart();
        for (const std::vector<double>& block : c.blocks) win.Add(block);
        TfmCalibratedSensor::AutoAddOption = nullptr;
        TJvMemoryData* table = site.Table();
        ASSERT_EQ(table->RecordCount(), int(c.rows.size()));
        const int first = win.w->Line0->Count() - int(c.rows.size());
        for (int r = 0; r < table->RecordCount(); ++r) {
            EXPECT_EQ(table->StoredValue(r, 0).toDouble(), first + r) << r;
            EXPECT_EQ(table->StoredValue(r, 1).toDouble(), c.rows[size_t(r)]) << r;
        }
        EXPECT_EQ(site.TableShows, 0);
    }
}
