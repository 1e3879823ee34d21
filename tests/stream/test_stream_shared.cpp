// The pieces the stream windows share: averaging on the time axis, placement by the data-entry mode,
// continuing a curve, the nearest sample, the markers and their readouts, automatic adding and the
// export lines.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <deque>

#include "ActionList.h"
#include "FrameworkTestSupport.h"
#include "LabMessages.h"
#include "MemoryProcessTable.h"
#include "SeparatorScope.h"
#include "TfmDatMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tAutoAdd.h"
#include "tContinueCurve.h"
#include "tEntryModePlacer.h"
#include "tMarkedPoints.h"
#include "tNearestSample.h"
#include "tPlotStyle.h"
#include "tStreamAverager.h"
#include "tStreamExport.h"
#include "tStreamMarkers.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

Points PointsOf(const Tsp_XYDataSeries* line) {
    Points p;
    for (int i = 0; i < line->Count(); ++i) p.emplace_back(line->X(i), line->Y(i));
    return p;
}

// The main window's side of the data-entry modes: the mode and queued answers to "pressed?".
class MarkingSite : public tMarkedPoints {
public:
    explicit MarkingSite(int mode) : mode_(mode) { SetInstance(this); }
    ~MarkingSite() override { SetInstance(nullptr); }
    int DataEntryMode() const override { return mode_; }
    bool TakeSavePoint(double* x, uint8_t channel, int) override {
        asked.push_back(channel);
        *x = abscissa;
        if (presses.empty()) return false;
        const bool p = presses.front();
        presses.pop_front();
        return p;
    }
    double abscissa = 0;
    std::deque<bool> presses;
    std::vector<int> asked;

private:
    int mode_;
};

// A stream window of the framework with a time plot, its line and both markers.
struct Window {
    Window() {
        owner.SetRow(0, QStringLiteral("F729"));
        w = new TfmDatMeasureMDI(&owner);
        w->FNotifyClose = false;
        w->Tag = 3;
        plot = tPlotStyle::CreateTimePlot(w, QStringLiteral("t, °C"));
        plot->BottomAxis()->SetMinMax(0, 20);
        line = tPlotStyle::CreateLine(w, plot, QStringLiteral("Line0"), Qt::red);
        moving = tStreamMarkers::CreateMoving(w, plot);
        fixed = tStreamMarkers::CreateStatic(w, plot);
        label = new QLabel(w);
    }
    ~Window() { delete w; }
    void Fill(int n) {
        for (int i = 0; i < n; ++i) line->AddXY(i, 10 * i);
    }
    TestOwner owner;
    TfmDatMeasureMDI* w = nullptr;
    Tsp_XYPlot* plot = nullptr;
    Tsp_XYLine* line = nullptr;
    Tsp_LineMarker* moving = nullptr;
    Tsp_LineMarker* fixed = nullptr;
    QLabel* label = nullptr;
};

}  // namespace

// An average completes after exactly N samples of its channel, at the middle of its interval on the
// time axis; a count below 1 completes none.
TEST(StreamAverager, AveragesOnTheTimeAxis) {
    struct Case {
        const char* name;
        int count;
        double period;
        std::vector<double> values;
        Points expected;
    } cases[] = {
        {"N = 1", 1, 0.035, {1, 2, 3}, {{0.0175, 1}, {0.0525, 2}, {0.0875, 3}}},
        {"N = 5, T = 0.035 s", 5, 0.035, {1, 2, 3, 4, 5, 6, 7}, {{0.0875, 3}}},
        {"N = 0", 0, 0.035, {1, 2, 3, 4}, {}},
        {"N = -2", -2, 0.035, {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tStreamAverager averager;
        averager.Start(c.count);
        Points got;
        averager.Add(0, c.values, c.count, [&](double mean, int n, size_t) {
            got.emplace_back(tStreamAverager::TimeX(int(got.size()), n, c.period), mean);
        });
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-12);
            EXPECT_DOUBLE_EQ(got[i].second, c.expected[i].second);
        }
    }
}

// Each channel keeps its own sum and count; leftovers wait for the next block of the same channel.
TEST(StreamAverager, KeepsOneSumPerChannel) {
    tStreamAverager averager;
    averager.Start(3);
    std::vector<std::pair<int, double>> got;
    auto add = [&](int ch, std::vector<double> v) {
        averager.Add(ch, v, 3, [&](double mean, int, size_t) { got.emplace_back(ch, mean); });
    };
    add(0, {1, 2});
    add(1, {10, 20, 30, 40});
    add(0, {3});
    add(16, {1, 1, 1});  // no such channel
    EXPECT_EQ(got, (std::vector<std::pair<int, double>>{{1, 20}, {0, 2}}));
    EXPECT_EQ(averager.Left(1), 2);
    EXPECT_DOUBLE_EQ(averager.Sum(1), 40);
    EXPECT_DOUBLE_EQ(tStreamAverager::PeriodSeconds(35000), 0.035);
}

// The data-entry modes: against time at the given X; by press and with a variable step the newest
// point follows the value until a press keeps it; with an entered abscissa only pressed points; no mode
// places nothing.
TEST(EntryModePlacer, PlacesByMode) {
    struct Case {
        const char* name;
        int mode;
        std::vector<bool> presses;  // the answer for each value in turn
        Points expected;
    } cases[] = {
        {"against time", 0, {}, {{0.5, 1}, {1.5, 2}, {2.5, 3}}},
        {"one against another", 4, {}, {{0.5, 1}, {1.5, 2}, {2.5, 3}}},
        {"by press", 1, {false, false, true}, {{7, 2}, {7, 3}}},
        {"variable step", 2, {true, false, true}, {{7, 2}, {7, 3}}},
        {"entered abscissa", 3, {false, true, false}, {{7, 2}}},
        {"no mode", -1, {true, true, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkingSite site(c.mode);
        site.abscissa = 7;
        site.presses.assign(c.presses.begin(), c.presses.end());
        Tsp_XYLine line(nullptr);
        for (double v : {1.0, 2.0, 3.0}) tEntryModePlacer::Place(&line, v, line.Count() + 0.5, 5);
        EXPECT_EQ(PointsOf(&line), c.expected);
        if (c.mode >= 1 && c.mode <= 3) {
            EXPECT_EQ(site.asked, (std::vector<int>{5, 5, 5}));
        }
    }
}

// Continuing a curve keeps the points and shows the page holding the last one; off, the line starts
// empty at the limits. The lines of one time axis go together, the first one placing the axis.
TEST(ContinueCurve, KeepsThePageOfTheLastPoint) {
    EXPECT_EQ(tContinueCurve::XWindow(47, 0, 20), (std::pair<double, double>{40, 60}));
    EXPECT_EQ(tContinueCurve::XWindow(19.9, 0, 20), (std::pair<double, double>{0, 20}));
    EXPECT_EQ(tContinueCurve::XWindow(47, 5, 5), (std::pair<double, double>{5, 5}));
    for (bool on : {true, false})
        for (bool together : {false, true}) {
            SCOPED_TRACE(testing::Message() << (on ? "on" : "off") << (together ? ", two lines" : ""));
            Window win;
            win.owner.ContinuesCurve = on;
            Tsp_XYLine* other = tPlotStyle::CreateLine(win.w, win.plot, QStringLiteral("Line1"), Qt::blue);
            for (int i = 0; i < 12; ++i) win.line->AddXY(i == 11 ? 47 : i * 4, i);
            other->AddXY(90, 1);
            if (together)
                tContinueCurve::Apply({win.line, other}, win.plot->BottomAxis(), 0, 20);
            else
                tContinueCurve::Apply(win.line, win.plot->BottomAxis(), 0, 20);
            EXPECT_EQ(win.line->Count(), on ? 12 : 0);
            EXPECT_EQ(other->Count(), on || !together ? 1 : 0);
            EXPECT_EQ(win.plot->BottomAxis()->Min(), on ? 40 : 0);
            EXPECT_EQ(win.plot->BottomAxis()->Max(), on ? 60 : 20);
        }
}

TEST(NearestSample, FirstOfEquallyNearWins) {
    Tsp_XYLine line(nullptr);
    EXPECT_EQ(tNearestSample::Find(&line, 1), -1);
    for (double x : {0.0, 1.0, 2.0, 2.0, 4.0}) line.AddXY(x, 0);
    const std::pair<double, int> cases[] = {{-5, 0}, {0.4, 0}, {0.5, 0}, {0.6, 1},
                                            {2, 2},  {3, 2},   {3.1, 4}, {9, 4}};
    for (const auto& [x, index] : cases) EXPECT_EQ(tNearestSample::Find(&line, x), index) << x;
}

// The markers by the mouse: the moving marker's three-line readout, the static marker's reference
// readout, the reset by a right click in the axis margin; each placement tells the other windows.
TEST(StreamMarkers, PlacesAndResets) {
    Window win;
    win.Fill(10);
    LabMessages messages;
    tStreamMarkers markers(win.w, win.plot, win.line, win.moving, win.fixed, win.label,
                           tStreamMarkers::tStyle::ThreeLine);
    markers.MarginReset = true;
    markers.MouseUpAt(mbLeft, 6.2);
    EXPECT_EQ(win.moving->Tag(), 6);
    EXPECT_TRUE(win.moving->Visible());
    EXPECT_EQ(win.label->text(),
              QStringLiteral("t, °C = 60\r\nt, с = 6,0")
                  .replace(QRegularExpression(QStringLiteral("(\\d),(\\d)")),
                           QStringLiteral("\\1") + QLocale().decimalPoint() + QStringLiteral("\\2")));
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("t, °C = 60"));
    markers.MouseUpAt(mbRight, 2.4);
    EXPECT_EQ(win.fixed->Tag(), 2);
    EXPECT_TRUE(win.fixed->Visible());
    EXPECT_EQ(win.label->text(),
              QStringLiteral("t, °C = 60\r\nt, с = 6,0\r\ndt, с = 4,0")
                  .replace(QRegularExpression(QStringLiteral("(\\d),(\\d)")),
                           QStringLiteral("\\1") + QLocale().decimalPoint() + QStringLiteral("\\2")));
    markers.MouseUpAt(mbMiddle, 9);
    EXPECT_EQ(win.moving->Tag(), 6);
    markers.MouseUpAt(mbRight, -1);  // left of the axis minimum
    EXPECT_FALSE(win.fixed->Visible());
    EXPECT_EQ(win.fixed->Tag(), 0);
    EXPECT_EQ(win.fixed->Position(), 0);
    EXPECT_EQ(win.label->text(),
              QStringLiteral("t, °C = 60\r\nt, с = 6,0")
                  .replace(QRegularExpression(QStringLiteral("(\\d),(\\d)")),
                           QStringLiteral("\\1") + QLocale().decimalPoint() + QStringLiteral("\\2")));
    std::vector<uint32_t> kinds;
    for (const auto& m : messages.Take()) kinds.push_back(m.message);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{WM_LAB_LINE_MARKER_MOVED, WM_LAB_STATIC_MARKER_MOVED,
                                            WM_LAB_STATIC_MARKER_MOVED}));
}

// The readout styles of a left click, and the other windows' markers followed without a notice.
TEST(StreamMarkers, ReadoutStylesAndSync) {
    // The relative readout gives the time from the static marker while that shows.
    struct Case {
        tStreamMarkers::tStyle style;
        bool fixedShown;
        QString readout;
        size_t notices;
    } cases[] = {
        {tStreamMarkers::tStyle::Sample, false, QStringLiteral(" t, с = 3,0\r\n t, °C = 30"), 0},
        {tStreamMarkers::tStyle::Relative, false, QStringLiteral(" t, с = 3,0\r\n t, °C = 30"), 1},
        {tStreamMarkers::tStyle::Relative, true, QStringLiteral(" dt, с = 2,0\r\n t, °C = 30"), 1},
    };
    for (Case& c : cases) {
        Window win;
        win.Fill(5);
        win.fixed->SetPosition(1);
        win.fixed->SetVisible(c.fixedShown);
        LabMessages messages;
        tStreamMarkers markers(win.w, win.plot, win.line, win.moving, win.fixed, win.label, c.style);
        int placed = 0;
        markers.OnPlaced = [&] { ++placed; };
        markers.MouseUpAt(mbLeft, 3.1);
        EXPECT_EQ(win.label->text(), c.readout.replace(QRegularExpression(QStringLiteral("(\\d),(\\d)")),
                                                       QStringLiteral("\\1") + QLocale().decimalPoint() +
                                                           QStringLiteral("\\2")));
        EXPECT_EQ(messages.Take().size(), c.notices);
        EXPECT_EQ(placed, 1);
    }
    Window win;
    win.Fill(5);
    LabMessages messages;
    tStreamMarkers markers(win.w, win.plot, win.line, win.moving, win.fixed, win.label,
                           tStreamMarkers::tStyle::ThreeLine);
    Tsp_LineMarker source(nullptr);
    source.SetPosition(1.4);
    markers.SyncStatic(&source);
    EXPECT_EQ(win.fixed->Tag(), 1);
    EXPECT_TRUE(win.moving->Visible());
    source.SetPosition(3.6);
    markers.SyncLine(&source);
    EXPECT_EQ(win.moving->Tag(), 4);
    EXPECT_EQ(win.moving->Position(), 4);
    EXPECT_EQ(win.w->stbData->currentMessage(), QStringLiteral("t, °C = 40"));
    markers.SyncLine(nullptr);
    EXPECT_TRUE(messages.Take().empty());
    Window empty;
    tStreamMarkers none(empty.w, empty.plot, empty.line, empty.moving, empty.fixed, empty.label,
                        tStreamMarkers::tStyle::ThreeLine);
    none.MouseUpAt(mbLeft, 1);
    none.SyncLine(&source);
    EXPECT_FALSE(empty.moving->Visible());
}

// The export: all samples without markers, from the static marker on, or the marked ones sorted with
// repeats kept.
TEST(StreamExport, MarkedOrBounded) {
    struct Case {
        const char* name;
        std::vector<int> marked;
        int fixedAt;   // -1 hidden
        int movingAt;  // -1 hidden
        std::vector<int> rows;
    } cases[] = {
        {"no markers", {}, -1, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"static at 5", {}, 5, -1, {5, 6, 7, 8, 9}},
        {"moving before static", {}, 6, 3, {3, 4, 5, 6}},
        {"marked 7, 2, 7", {7, 2, 7}, 1, 1, {2, 7, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window win;
        win.Fill(10);
        win.w->FFormatX = QStringLiteral("0");
        win.w->FMarkedPoints = c.marked;
        win.fixed->SetVisible(c.fixedAt >= 0);
        win.fixed->SetTag(c.fixedAt);
        win.moving->SetVisible(c.movingAt >= 0);
        win.moving->SetTag(c.movingAt);
        QStringList lines;
        tStreamExport::MarkedOrBounded(win.w, QStringLiteral("t, с\tt, °C"), win.line, win.moving, win.fixed,
                                       &lines);
        QStringList expected{QStringLiteral("t, с\tt, °C")};
        for (int i : c.rows) expected << QString::number(i) + u'\t' + QString::number(10 * i);
        EXPECT_EQ(lines, expected);
    }
    Window win;
    QStringList lines;
    tStreamExport::AllPoints(win.w, QStringLiteral("t, с\t, °C"), win.line, &lines);
    EXPECT_EQ(lines, QStringList{QStringLiteral("t, с\t, °C")});
}

// The decimals a readout takes for a part of the line are those of the part's export, column by
// column: the marked samples, those between the markers either way round, or the whole line.
TEST(StreamExport, APartsDecimalsAreThoseOfItsExport) {
    const struct {
        const char* name;
        std::vector<int> marked;
        int fixedAt;   // -1 hidden
        int movingAt;  // -1 hidden
    } cases[] = {
        {"no markers", {}, -1, -1},          {"moving at 2", {}, -1, 2}, {"from 1 to 3", {}, 1, 3},
        {"moving before static", {}, 2, 1},  {"static at 7", {}, 7, -1}, {"moving at the end", {}, -1, 9},
        {"marked 4, 0, 4", {4, 0, 4}, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window win;
        win.w->FFormatX = QStringLiteral("0.#");
        win.w->FFormatY = QStringLiteral("0.###");
        const double ys[] = {1, 1.5, 2, 2.25, 3, 3, 4.125, 5, 6, 7};
        for (int i = 0; i < 10; ++i) win.line->AddXY(i == 9 ? 9.5 : i, ys[i]);
        win.w->FMarkedPoints = c.marked;
        win.fixed->SetVisible(c.fixedAt >= 0);
        win.fixed->SetTag(std::max(c.fixedAt, 0));
        win.moving->SetVisible(c.movingAt >= 0);
        win.moving->SetTag(std::max(c.movingAt, 0));
        QStringList lines;
        tStreamExport::MarkedOrBounded(win.w, QStringLiteral("t, с\tt, °C"), win.line, win.moving, win.fixed,
                                       &lines);
        ASSERT_GT(lines.size(), 1);
        const QStringList cells = lines[1].split(u'\t');
        for (const bool x : {true, false})
            EXPECT_EQ(tStreamExport::MarkedOrBoundedDecimals(win.w, win.line, win.moving, win.fixed, x,
                                                             x ? win.w->FFormatX : win.w->FFormatY),
                      tStreamExport::DecimalsOf(cells[x ? 0 : 1]))
                << (x ? "X in " : "Y in ") << lines.join(u' ').toStdString();
    }
}

// A column keeps one number of decimals whatever its values hold: a format's optional digits are
// written out as far as the column's longest number needs, where they followed each value ("0.0",
// "0.01", "0.011"); a word or an exponent is left as it is.
TEST(StreamExport, AColumnKeepsOneNumberOfDecimals) {
    const SeparatorScope comma(u',');
    Window win;
    win.w->FFormatX = QStringLiteral("0.0###");
    win.w->FFormatY = QStringLiteral("0.###");
    for (const auto& [x, y] : {std::pair{0.0, 20.0}, {0.01, 20.5}, {0.011, 21.25}}) win.line->AddXY(x, y);
    QStringList lines;
    tStreamExport::AllPoints(win.w, QStringLiteral("t, с\tt, °C"), win.line, &lines);
    EXPECT_EQ(lines, QStringList({"t, с\tt, °C", "0,000\t20,00", "0,010\t20,50", "0,011\t21,25"}));
    QStringList mixed{"a\tb\tc", "1,5\t1E5\t-3", "2\tтекст\t-0,25"};
    tStreamExport::EvenDecimals(&mixed, 1);
    EXPECT_EQ(mixed, QStringList({"a\tb\tc", "1,5\t1E5\t-3,00", "2,0\tтекст\t-0,25"}));
}

// Automatic adding writes by the table's mode, only with the option on and a table; the table's
// position is kept. In "APPEND" the points the line gained (all of a line seen for the first time)
// each get a row.
TEST(AutoAdd, WritesThePointsTheLineGained) {
    struct Case {
        const char* name;
        bool table;
        bool option;
        int points;
        int written;
    } cases[] = {
        {"on", true, true, 4, 4},
        {"option off", true, false, 4, 0},
        {"no table", false, true, 4, 0},
        {"empty line", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<MemoryProcessTable> site;
        if (c.table) {
            site.emplace(QStringList{QStringLiteral("_T_F729"), QStringLiteral("_F729")}, 1);
            site->AddRecord({100, 100});
            site->AddRecord({200, 200});
            site->Table()->First();
        }
        tAutoAdd::Option = [&c](QWidget*) { return c.option; };
        Window win;
        win.w->FExperimentSensor = QStringLiteral("F729");
        win.Fill(c.points);
        tAutoAdd add;
        EXPECT_EQ(add.Write(win.w, nullptr, win.moving, win.fixed, win.line), c.written > 0);
        tAutoAdd::Option = nullptr;
        if (!c.table) continue;
        TJvMemoryData* table = site->Table();
        ASSERT_EQ(table->RecordCount(), 2 + c.written);
        if (c.written) {
            EXPECT_EQ(win.moving->Tag(), c.points - 1);
        }
        for (int k = 0; k < c.written; ++k) EXPECT_EQ(table->StoredValue(2 + k, 1).toDouble(), 10.0 * k);
        EXPECT_EQ(table->RecNo(), 1);
        EXPECT_EQ(site->TableShows, 0);
    }
}

// Each point of the line goes into the "APPEND" table once, in order, whatever the calls see of it
// at a time: a call after no new point writes nothing, an emptied line starts again at its first
// point, and points that came while automatic adding was off are left out.
TEST(AutoAdd, TakesEachPointOnce) {
    MemoryProcessTable site({QStringLiteral("_T_F729"), QStringLiteral("_F729")}, 1);
    bool on = true;
    tAutoAdd::Option = [&on](QWidget*) { return on; };
    Window win;
    win.w->FExperimentSensor = QStringLiteral("F729");
    tAutoAdd add;
    std::vector<double> expected;
    auto gain = [&](std::initializer_list<double> values) {
        for (double v : values) {
            win.line->AddXY(win.line->Count(), v);
            if (on) expected.push_back(v);
        }
        add.Write(win.w, nullptr, win.moving, win.fixed, win.line);
    };
    gain({1});
    gain({2, 3, 4});
    gain({});
    on = false;
    gain({5, 6});
    on = true;
    gain({7});
    win.line->Clear();
    gain({8, 9});
    tAutoAdd::Option = nullptr;
    std::vector<double> rows;
    for (int r = 0; r < site.Table()->RecordCount(); ++r)
        rows.push_back(site.Table()->StoredValue(r, 1).toDouble());
    EXPECT_EQ(rows, expected);
}
