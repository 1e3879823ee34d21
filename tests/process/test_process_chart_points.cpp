// The processing window's chart points: read from the records in their order, their error bars (the
// equal points' shared bars, the pairs following their points) and how a pass draws the points and
// their bars.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <utility>

#include "Cp1251.h"
#include "ProcessTestSupport.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tDecimalPoint.h"
#include "tEqualPoints.h"

TEST(ProcessRecalc, SortedAndUnsortedChartPoints) {
    for (int sort : {1, 0}) {
        QStringList process{"tsChart.TabVisible=TRUE", "ChartCount=1", "Chart0_Points_X=X",
                            "Chart0_Points_Y=Y", QStringLiteral("Chart0_Sort=%1").arg(sort)};
        auto w = LoadProcess({process, FloatFields({"X", "Y"})});
        for (double x : {3, 1, 2}) AddRecord(w->jvmdTable, {x, 10 * x});
        AddRecord(w->jvmdTable, {kEmpty, 5});
        const std::vector<std::pair<double, double>> expected =
            sort ? std::vector<std::pair<double, double>>{{3, 30}, {2, 20}, {1, 10}}
                 : std::vector<std::pair<double, double>>{{2, 20}, {1, 10}, {3, 30}};
        EXPECT_EQ(PointsOf(*w, 0), expected) << sort;
    }
}

TEST(ProcessRecalc, ErrorPairsFollowTheirPoints) {
    for (int sort : {1, 0}) {
        QStringList process{"tsChart.TabVisible=TRUE",
                            "ChartCount=2",
                            "Chart0_Points_X=:X",
                            "Chart0_Points_Y=:Y",
                            "Chart0_Points_X_Error=:X/10",
                            "Chart0_Points_Y_Error=:Y/100",
                            QStringLiteral("Chart0_Sort=%1").arg(sort),
                            "Chart1_Points_X=:X",
                            "Chart1_Points_Y=:Y",
                            "Chart1_Points_X_Error=0.1"};
        auto w = LoadProcess({process, FloatFields({"X", "Y"})});
        for (double x : {3, 1, 2}) AddRecord(w->jvmdTable, {x, 10 * x});
        const auto points = PointsOf(*w, 0);
        ASSERT_EQ(points.size(), 3u);
        for (int s = 0; s < 3; ++s) {
            const auto pair = w->PointErrors.at(0).at(s);
            EXPECT_DOUBLE_EQ(pair.first, points[s].first / 10);
            EXPECT_DOUBLE_EQ(pair.second, points[s].second / 100);
            EXPECT_EQ(w->PointErrors.at(1).at(s), std::make_pair(0.1, 0.0));
        }
    }
}

// The points and error bars of charts of formulas are those each record's variables give when written
// out as the list's text and read back: the base list followed by the record's numeric values as their
// texts. A field named as a base variable reads the base variable, an empty cell or a value whose text
// is no number reads as no entry, fields holding ':' are left out of the main table's list, and a
// statistics record's values are named "Stat_Field<index>".
TEST(ProcessRecalc, ChartPointsReadEachRecordAsItsText) {
    struct Case {
        const char* label;
        bool statistics;
        QStringList charts;  // the process lines of chart 1
    };
    const std::vector<Case> cases = {
        {"fields, a shadowed one and formats",
         false,
         {"Chart1_Points_X=:A+:Source_K/8", "Chart1_Points_Y=:U*:N-:A/3", "Chart1_Points_X_Error=:A/10",
          "Chart1_Points_Y_Error=:U+:V"}},
        {"a value whose text is no number", false, {"Chart1_Points_X=:A", "Chart1_Points_Y=:V*2"}},
        {"errors that do not evaluate",
         false,
         {"Chart1_Points_X=:N*0.1", "Chart1_Points_Y=:A*:A", "Chart1_Points_X_Error=:V",
          "Chart1_Points_Y_Error=1/(:N-2)"}},
        {"statistics",
         true,
         {"Chart1_Points_X=:Stat_Field0", "Chart1_Points_Y=:Stat_Field1*:Source_K+:Stat_Field3",
          "Chart1_Points_X_Error=:Stat_Field2/7", "Chart1_Points_Y_Error=:Stat_Field4+:A"}},
    };
    // A:FLOAT, Source_K:FLOAT (the parameter of that name is read), N:INTEGER, "U, В":FLOAT "0.00",
    // V:FLOAT whose negative values are written as a text, Note:STRING, ":A*2":FLOAT.
    QStringList fields{"FieldCount=7",
                       "Field0_Name=A",
                       "Field0_Type=FLOAT",
                       "Field1_Name=Source_K",
                       "Field1_Type=FLOAT",
                       "Field2_Name=N",
                       "Field2_Type=INTEGER",
                       "Field3_Name=U, В",
                       "Field3_Type=FLOAT",
                       "Field3_DisplayFormat=0.00",
                       "Field4_Name=V",
                       "Field4_Type=FLOAT",
                       "Field4_DisplayFormat=0.0;'n'0.0",
                       "Field5_Name=Note",
                       "Field5_Type=STRING",
                       "Field6_Name=:A*2",
                       "Field6_Type=FLOAT"};
    const std::vector<std::vector<double>> rows = {
        {1.5, 9, 2, 0.125, 3, kEmpty, kEmpty},
        {0.1 + 0.2, kEmpty, 3, 2.675, kEmpty, kEmpty, kEmpty},
        {-0.00005, 4, kEmpty, 1.005, -1.25, kEmpty, kEmpty},
        {1e300, 1, 2, -0.00125, 0.05, kEmpty, kEmpty},
        {kEmpty, 2, 7, 123456.785, 1, kEmpty, kEmpty},
        {2.0 / 3, 5, -1, 1e-7, 2, kEmpty, kEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList process{"tsChart.TabVisible=TRUE", "tsSourceData.TabVisible=TRUE", "ChartCount=2"};
        if (c.statistics)
            process << "tsStat.TabVisible=TRUE"
                    << "ChartRecalc=1";
        process << c.charts;
        auto w = LoadProcess({process, fields, c.statistics ? fields : QStringList{}, {"K=3"}});
        TJvMemoryData* data = c.statistics ? w->jvmdStat : w->jvmdTable;
        if (c.statistics) AddRecord(w->jvmdTable, {0.5});
        for (const auto& row : rows) AddRecord(data, row);
        ASSERT_EQ(data->RecordCount(), int(rows.size()));

        // Each record's list written out and read back, as the formulas would read its text.
        auto formula = [&](const char* key) {
            for (const QString& line : c.charts)
                if (line.startsWith(QStringLiteral("Chart1_Points_") + QLatin1StringView(key) + u'='))
                    return cp1251::Encode(line.section(u'=', 1));
            return QByteArray();
        };
        using tPoint = std::array<double, 4>;
        std::vector<tPoint> expected;
        for (int r = 0; r < data->RecordCount(); ++r) {
            QByteArray list;
            {
                const tDecimalPoint point;
                QString text = w->BaseVariables();
                for (int i = 0; i < data->FieldCount(); ++i) {
                    const TField* f = data->Fields(i);
                    if (!f->IsNumeric() || !data->StoredValue(r, i).isValid()) continue;
                    if (c.statistics)
                        TfmProcess::AddVariable(text, u"Stat_Field", QString::number(i),
                                                w->ValueTextAt(f, r));
                    else if (!f->FieldName().contains(u':'))
                        TfmProcess::AddVariable(text, {}, f->FieldName(), w->ValueTextAt(f, r));
                }
                list = cp1251::Encode(text);
            }
            auto evaluate = [&](const char* key, double& value) {
                QByteArray e = formula(key);
                value = 0;
                return !e.isEmpty() && CheckFormula(e.data(), list.constData()) == 0 &&
                       (value = EvaluateFormula(e.data(), list.constData()), true);
            };
            tPoint p{};
            if (!evaluate("X", p[0]) || !evaluate("Y", p[1]) || !std::isfinite(p[0]) || !std::isfinite(p[1]))
                continue;
            if (!evaluate("X_Error", p[2])) p[2] = 0;
            if (!evaluate("Y_Error", p[3])) p[3] = 0;
            expected.push_back(p);
        }
        auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points1")));
        ASSERT_TRUE(points);
        const bool errors = c.charts.size() > 2;
        std::vector<tPoint> shown;
        for (int s = 0; s < points->Count(); ++s) {
            const auto bars = errors ? w->PointErrors.at(1).at(s) : std::make_pair(0.0, 0.0);
            shown.push_back({points->X(s), points->Y(s), bars.first, bars.second});
        }
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        // Every value bit for bit.
        EXPECT_EQ(shown, expected);
        EXPECT_GE(expected.size(), 2u);
        EXPECT_LT(expected.size(), rows.size());
    }
}

// Of equal points (X and Y each within 1e-6) the chart draws every one with the error bars of the last
// one as the series reads them, whatever order the points come in and however they change: appended,
// edited, deleted, with the plot drawn between the changes.
TEST(ProcessRecalc, EqualPointsAreDrawnWithTheLastOnesBars) {
    struct Case {
        int sort, connect;
    };
    for (const Case& c : {Case{1, 0}, Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "sort " << c.sort << ", connect " << c.connect);
        QStringList process{"tsChart.TabVisible=TRUE",
                            "ChartCount=1",
                            "Chart0_Points_X=X",
                            "Chart0_Points_Y=Y",
                            "Chart0_Points_X_Error=:E",
                            "Chart0_Points_Y_Error=:E*2",
                            QStringLiteral("Chart0_Sort=%1").arg(c.sort),
                            QStringLiteral("Chart0_Points_Connect=%1").arg(c.connect)};
        auto w = LoadProcess({process, FloatFields({"X", "Y", "E"})});
        auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
        auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
        ASSERT_TRUE(points && plot);
        plot->resize(400, 300);
        // Every stored point's bars against the rule itself: from the last point read back to the first,
        // the first one within 1e-6.
        auto expectLastEquals = [&](const char* step) {
            SCOPED_TRACE(step);
            TfmProcess::tPointErrors& errors = w->PointErrors.at(0);
            for (int64_t s = 0; s < points->Count(); ++s) {
                const double x = points->Points().X(s), y = points->Points().Y(s);
                std::pair<double, double> last{-1, -1};
                for (int k = points->Count() - 1; k >= 0 && last.first < 0; --k)
                    if (std::fabs(points->X(k) - x) < 1e-6 && std::fabs(points->Y(k) - y) < 1e-6)
                        last = errors.at(k);
                const auto* drawn = errors.Drawn(*points, s);
                ASSERT_TRUE(drawn) << s;
                EXPECT_EQ(*drawn, last) << "point " << s << " (" << x << ", " << y << ")";
            }
        };
        for (const std::vector<double>& r : std::vector<std::vector<double>>{
                 {1, 5, 0.1}, {2, 6, 0.2}, {1, 5, 0.3}, {1 + 4e-7, 5, 0.4}, {3, 7, 0.5}})
            AddRecord(w->jvmdTable, r);
        plot->GrabBitmap();
        expectLastEquals("five records");
        AddRecord(w->jvmdTable, {1, 5, 0.6});
        plot->GrabBitmap();
        AddRecord(w->jvmdTable, {1 - 5e-7, 5 + 5e-7, 0.7});
        expectLastEquals("two appended");
        TJvMemoryData* t = w->jvmdTable;
        t->SetRecNo(3);
        t->Edit();
        t->SetFieldValue(0, 2.0);
        t->SetFieldValue(1, 6.0);
        t->Post();
        plot->GrabBitmap();
        expectLastEquals("one edited");
        t->SetRecNo(2);
        t->Delete();
        expectLastEquals("one deleted");
    }
}

// The points of a chart grouped all at once give every point the value and the last point's tag that
// taking them one by one gives, and points appended afterwards find their equals alike: clusters of
// points a fraction of 1e-6 apart, a cloud strewn at random, signed zeros and the edges of the 2e-6
// cells, magnitudes beyond 1e12 beside small ones, points of no finite number, twins strewn along X,
// runs of points of one X (as an I(U) run measures a voltage again and again), and a column of points
// of one X beside another; each given in no order, and by X as a chart sorted by X reads them.
TEST(EqualPoints, TakenAllAtOnceAsOneByOne) {
    std::mt19937 rng(3);
    auto pick = [&](std::initializer_list<double> from) {
        return *(from.begin() + std::uniform_int_distribution<int>(0, int(from.size()) - 1)(rng));
    };
    auto step = [&] { return 3e-7 * std::uniform_int_distribution<int>(-4, 4)(rng); };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        const char* name;
        std::function<std::pair<double, double>()> point;
    };
    const Case cases[] = {
        {"clusters",
         [&] {
             return std::pair{pick({1, 2.5, -3}) + step(), pick({0.5, 7}) + step()};
         }},
        {"cloud",
         [&] {
             return std::pair{std::uniform_real_distribution<double>(0, 5)(rng),
                              std::uniform_real_distribution<double>(0, 0.5)(rng)};
         }},
        {"zeros and cell edges",
         [&] {
             return std::pair{
                 pick({0.0, -0.0, 1e-6, -1e-6, 2e-6, -2e-6, 4e-6}) + pick({0, 1e-12, -1e-12, 5e-7}),
                 pick({0.0, -0.0, 3e-6}) + step()};
         }},
        {"huge beside small",
         [&] {
             return std::pair{pick({1e300, -1e300, 1e12, -1e12, 0.5, 0.5 + 4e-7}), pick({1e15, 1, 1 + 9e-7})};
         }},
        {"not finite",
         [&] {
             return std::pair{pick({inf, nan, 1, 1 + 5e-7}), pick({2, -inf, 2 - 5e-7})};
         }},
        {"twins along X",
         [&] {
             return std::pair{1e-3 * std::uniform_int_distribution<int>(-500, 500)(rng) + step(),
                              pick({0.5, 0.5 + 8e-7, 7}) + step()};
         }},
        {"runs of one X",
         [&] {
             const double y = pick({-0.0, 0.0, 4e-7, 9e-7, 0.5});
             return std::pair{1e-3 * std::uniform_int_distribution<int>(0, 9)(rng),
                              std::uniform_int_distribution<int>(0, 1)(rng) ? y : y + step()};
         }},
        {"one column",
         [&] {
             return std::pair{pick({1, 1 + 4e-7}), std::uniform_real_distribution<double>(0, 1)(rng)};
         }},
    };
    // each case in no order, then by X
    for (size_t run = 0; run < 2 * std::size(cases); ++run) {
        const Case& c = cases[run % std::size(cases)];
        const bool byX = run >= std::size(cases);
        SCOPED_TRACE(testing::Message() << c.name << (byX ? ", by X" : ", in no order"));
        constexpr int kPoints = 3000, kAppended = 300;
        std::vector<std::pair<double, double>> drawn;
        for (int r = 0; r < kPoints; ++r) drawn.push_back(c.point());
        // By X, the least first (those of no finite X last, in the order drawn).
        if (byX)
            std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) {
                return std::isfinite(a.first) && (!std::isfinite(b.first) || a.first < b.first);
            });
        std::vector<tEqualPoints::tPoint> taken;  // from the last read back: stored and rank alike
        for (int r = 0; r < kPoints; ++r)
            taken.push_back({drawn[r].first, drawn[r].second, r, 1000 + r, uint32_t(r)});
        tEqualPoints one, all;
        std::vector<int> oneValue;
        for (const tEqualPoints::tPoint& p : taken) oneValue.push_back(one.Take(p.X, p.Y, p.Stored, p.Tag));
        std::vector<tEqualPoints::tPoint> given = taken;  // by rank, or in another order
        if (!byX) std::shuffle(given.begin(), given.end(), rng);
        std::vector<int> allValue, allTag;
        all.TakeAll(given, allValue, allTag);
        ASSERT_EQ(allValue.size(), given.size());
        ASSERT_EQ(allTag.size(), given.size());
        for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(allTag[i], all.Tag(allValue[i])) << i;
        EXPECT_EQ(all.Values(), one.Values());
        std::vector<int> byRank(kPoints);
        for (size_t i = 0; i < given.size(); ++i) byRank[given[i].Rank] = allValue[i];
        std::map<int, int> same;  // a value of one against the value of the other
        for (int r = 0; r < kPoints; ++r) {
            EXPECT_EQ(all.Tag(byRank[r]), one.Tag(oneValue[r])) << "point " << r;
            EXPECT_EQ(byRank[r] < 0, oneValue[r] < 0) << "point " << r;
            if (oneValue[r] >= 0) {
                EXPECT_EQ(same.emplace(oneValue[r], byRank[r]).first->second, byRank[r]) << r;
            }
        }
        // Points appended later are read after all the others (a smaller store place reads later).
        const tEqualPoints::tReadAfter readAfter = [](int64_t a, int64_t b) { return a < b; };
        for (int k = 0; k < kAppended; ++k) {
            const auto [x, y] = c.point();
            const int a = one.Take(x, y, -1 - k, 5000 + k, &readAfter);
            const int b = all.Take(x, y, -1 - k, 5000 + k, &readAfter);
            EXPECT_EQ(all.Tag(b), one.Tag(a)) << "appended " << k;
        }
        EXPECT_EQ(all.Raises(), one.Raises());
        for (int r = 0; r < kPoints; ++r)
            EXPECT_EQ(all.Tag(byRank[r]), one.Tag(oneValue[r])) << "point " << r << " after the appended";
    }
}

namespace {

// A chart of X against Y, both from 0 to 10, with the error :E along X and `yError` along Y.
std::unique_ptr<TfmProcess> ErrorBarChart(const QString& yError) {
    return LoadProcess({{"tsChart.TabVisible=TRUE", "ChartCount=1", "Chart0_Points_X=X", "Chart0_Points_Y=Y",
                         "Chart0_Points_X_Error=:E", "Chart0_Points_Y_Error=" + yError,
                         "Chart0_ManualLimits=1", "Chart0_X_Max=10", "Chart0_Y_Max=10"},
                        FloatFields({"X", "Y", "E"})});
}

}  // namespace

// A chart's points with error bars drawn on an image whose pixels are set directly (32-bit pixels) have
// the pixels the painter gives them on an image of another format: bars of no length, short ones, and
// ones crossing the field's edges or reaching far beyond them, points inside and just outside the field.
TEST(ProcessRecalc, ErrorBarsSetDirectlyAsThePainterDrawsThem) {
    auto w = ErrorBarChart(":E/2");
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> at(-0.6, 10.6);
    for (int k = 0; k < 400; ++k)
        AddRecord(w->jvmdTable,
                  {at(rng), at(rng), std::vector<double>{0, 0.2, 1.5, 40, 1e12}[size_t(k % 5)]});
    auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
    auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
    ASSERT_TRUE(points && plot);
    plot->resize(400, 300);
    QImage direct(plot->size(), QImage::Format_RGB32), painted(plot->size(), QImage::Format_RGBX8888);
    for (QImage* image : {&direct, &painted}) {
        image->fill(Qt::white);
        QPainter p(image);
        points->Draw(p, plot->FieldRect());
    }
    EXPECT_TRUE(direct == painted.convertToFormat(QImage::Format_RGB32));
    QImage blank(direct.size(), direct.format());
    blank.fill(Qt::white);
    EXPECT_TRUE(direct != blank);  // (something was drawn)
}

// A pass hands the chart its points a block at a time, the points on a pixel already drawn left out:
// each point gets the bars of its own place in the store, as when drawn one by one, over several
// blocks, on an image whose pixels are set directly and through the painter alike.
TEST(ProcessRecalc, ErrorBarsOfAPassAsDrawnPointByPoint) {
    auto w = ErrorBarChart(":E*2");
    // (a coarse grid: many points fall on a pixel drawn before them)
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> cell(0, 40);
    std::uniform_real_distribution<double> error(0, 3);
    for (int k = 0; k < 1500; ++k) AddRecord(w->jvmdTable, {cell(rng) / 4.0, cell(rng) / 4.0, error(rng)});
    auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
    auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
    ASSERT_TRUE(points && plot);
    plot->resize(400, 300);
    auto drawn = [&](QImage::Format format) {
        QImage image(plot->size(), format);
        image.fill(Qt::white);
        QPainter p(&image);
        points->Draw(p, plot->FieldRect());
        return image.convertToFormat(QImage::Format_RGB32);
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const QImage byPass = drawn(format);
        const auto pass = std::exchange(points->OnCustomPointsPass, nullptr);
        points->OnDrawCustomPoint = [&w](Tsp_XYDataSeries* s, TCanvas& canvas, QPoint at, double x, double y,
                                         int64_t stored) {
            w->Points0DrawCustomPoint(0, s, canvas, at, x, y, stored);
        };
        const QImage byPoint = drawn(format);
        points->OnDrawCustomPoint = nullptr;
        points->OnCustomPointsPass = pass;
        EXPECT_TRUE(byPass == byPoint);
    }
}

// Of the points on one pixel every error bar shows: a point on a pixel drawn before in the pass whose
// bars reach further than those drawn there has them drawn, whichever of the two comes first, as the
// painter draws the two points (the shorter bars, then the longer over them), on an image whose pixels
// are set directly and through the painter alike.
TEST(ProcessRecalc, TheLongerErrorBarsOfPointsOnOnePixelShow) {
    using tRecord = std::vector<double>;  // X, Y and the error along both
    const tRecord shorter{5, 5, 0.2}, longer{5, 5.002, 4};
    const QSize size(400, 300);
    auto draw = [&](const std::vector<tRecord>& records, QImage& image) {
        auto w = ErrorBarChart(":E");
        for (const tRecord& r : records) AddRecord(w->jvmdTable, r);
        auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
        auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
        ASSERT_TRUE(points && plot);
        plot->resize(size);
        const QRect field = plot->FieldRect();
        // (the two points fall on one pixel)
        const Tsp_Axis::Map y = points->YAxis()->Mapping(field);
        ASSERT_EQ(y.Pixel(shorter[1]), y.Pixel(longer[1]));
        QPainter p(&image);
        points->Draw(p, field);
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        QImage painted(size, format);
        painted.fill(Qt::white);
        ASSERT_NO_FATAL_FAILURE(draw({shorter}, painted));
        ASSERT_NO_FATAL_FAILURE(draw({longer}, painted));
        for (const auto& records :
             {std::vector<tRecord>{shorter, longer}, std::vector<tRecord>{longer, shorter}}) {
            SCOPED_TRACE(testing::Message() << "first error " << records[0][2]);
            QImage both(size, format);
            both.fill(Qt::white);
            ASSERT_NO_FATAL_FAILURE(draw(records, both));
            EXPECT_TRUE(both == painted);
        }
    }
}

// A cloud of points with error bars keeps the pixels it was drawn with when each pass drew a point's
// bars as it came and, of the points on a pixel drawn before, those reaching further on over the rest
// (the image stored was drawn so): points strewn at random, points a fraction of a pixel apart on a
// coarse grid, points equal to one before them with other errors (the last one's bars drawn for all),
// bars of no length, reversed ones and ones far beyond the field, points just outside it; in a chart
// read in the records' order and in one sorted by X, on an image whose pixels are set directly and
// through the painter alike. Five times as many points, the bars many against the field's pixels, are
// set directly as the painter draws each point's bars.
TEST(ProcessRecalc, ErrorBarCloudKeepsItsPixels) {
    for (int sort : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "sort " << sort);
        auto w = LoadProcess({{"tsChart.TabVisible=TRUE", "ChartCount=1", "Chart0_Points_X=X",
                               "Chart0_Points_Y=Y", "Chart0_Points_X_Error=:E", "Chart0_Points_Y_Error=:F",
                               "Chart0_ManualLimits=1", "Chart0_X_Max=10", "Chart0_Y_Max=10",
                               QStringLiteral("Chart0_Sort=%1").arg(sort)},
                              FloatFields({"X", "Y", "E", "F"})});
        // (numbers made from the generator's words alone: the same on every library)
        std::mt19937 rng(11);
        auto unit = [&] { return double(rng() % 1000000) / 1000000; };
        std::vector<std::vector<double>> records;
        TJvMemoryData* t = w->jvmdTable;
        // Appends n records of the cloud and reads the chart's points from the table.
        auto add = [&](int n) {
            const TDataSetNotifyEvent handler = t->AfterPost;
            t->AfterPost = nullptr;
            for (int k = 0; k < n; ++k) {
                const int kind = int(rng() % 8);
                double x = -0.5 + 11 * unit(), y = -0.5 + 11 * unit();
                if (kind < 3) {
                    x = double(rng() % 21) / 2 + double(rng() % 5) * 4e-3;
                    y = double(rng() % 21) / 2 + double(rng() % 5) * 4e-3;
                } else if (kind == 3 && !records.empty()) {
                    const std::vector<double>& before = records[rng() % records.size()];
                    x = before[0], y = before[1];
                }
                double e = 0.8 * unit() * unit() * unit(), f = 0.8 * unit() * unit() * unit();
                if (rng() % 60 == 0) e = 30;
                if (rng() % 60 == 0) f = -25;
                if (rng() % 20 == 0) e = f = 0;
                if (rng() % 20 == 0) e = -e;
                records.push_back({x, y, e, f});
                AddRecord(t, records.back());
            }
            t->AfterPost = handler;
            w->RefreshChartPoints(0, t, false);
        };
        add(4000);
        auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
        auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
        ASSERT_TRUE(points && plot);
        ASSERT_EQ(points->Count(), 4000);
        plot->resize(400, 300);
        auto drawn = [&](QImage::Format format) {
            QImage image(plot->size(), format);
            image.fill(Qt::white);
            {
                QPainter p(&image);
                points->Draw(p, plot->FieldRect());
            }
            return image.convertToFormat(QImage::Format_RGB32);
        };
        auto differ = [](const QImage& a, const QImage& b) {
            int n = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
            return n;
        };
        const QImage reference =
            QImage(QStringLiteral(TARVEL_TEST_DATA "/process/errorbar_cloud.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(reference.size(), plot->size());
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888}) {
            SCOPED_TRACE(testing::Message() << "format " << format);
            EXPECT_EQ(differ(drawn(format), reference), 0);
        }
        // Denser, the bars many against the field's pixels: set directly, as the painter draws each
        // point's bars.
        add(16000);
        const QImage dense = drawn(QImage::Format_RGB32);
        EXPECT_EQ(differ(dense, drawn(QImage::Format_RGBX8888)), 0);
        EXPECT_NE(differ(dense, reference), 0);
    }
}

// A cloud of points with error bars whose records are edited one or a few at a time, drawn between the
// edits, has the pixels and each point's bars of a chart that reads the same records at once: a point
// moved onto another's value (read before it and after it), to within a fraction of 1e-6 of one, onto
// another's pixel with a value of its own (read before it and after it), away from its equals (the last
// of them and not), edited twice, or given other errors alone; in a chart read in the records' order and
// in one sorted by X, on an image whose pixels are set directly and through the painter alike.
TEST(ProcessRecalc, ErrorBarCloudEditedAsReadAtOnce) {
    for (int sort : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "sort " << sort);
        auto chart = [sort] {
            return LoadProcess(
                {{"tsChart.TabVisible=TRUE", "ChartCount=1", "Chart0_Points_X=X", "Chart0_Points_Y=Y",
                  "Chart0_Points_X_Error=:E", "Chart0_Points_Y_Error=:F", "Chart0_ManualLimits=1",
                  "Chart0_X_Max=10", "Chart0_Y_Max=10", QStringLiteral("Chart0_Sort=%1").arg(sort)},
                 FloatFields({"X", "Y", "E", "F"})});
        };
        // (numbers made from the generator's words alone: the same on every library)
        std::mt19937 rng(5);
        auto unit = [&] { return double(rng() % 1000000) / 1000000; };
        auto bar = [&] { return 0.8 * unit() * unit(); };
        // A cloud with points on a coarse grid (many on a pixel) and points equal to one before them.
        std::vector<std::vector<double>> records;
        for (int k = 0; k < 2000; ++k) {
            double x = -0.5 + 11 * unit(), y = -0.5 + 11 * unit();
            if (k % 4 == 0) {
                x = double(rng() % 11) + double(rng() % 3) * 4e-3;
                y = double(rng() % 11) + double(rng() % 3) * 4e-3;
            } else if (k % 4 == 1 && !records.empty()) {
                const std::vector<double>& before = records[rng() % records.size()];
                x = before[0], y = before[1];
            }
            records.push_back({x, y, bar(), bar()});
        }
        auto fill = [&records](TfmProcess& w) {
            TJvMemoryData* t = w.jvmdTable;
            const TDataSetNotifyEvent handler = t->AfterPost;
            t->AfterPost = nullptr;
            for (const std::vector<double>& r : records) AddRecord(t, r);
            t->AfterPost = handler;
            w.RefreshChartPoints(0, t, false);
        };
        auto w = chart();
        fill(*w);
        auto* points = qobject_cast<Tsp_XYLine*>(w->FindComponentByName(QStringLiteral("Points0")));
        auto* plot = qobject_cast<Tsp_XYPlot*>(w->FindComponentByName(QStringLiteral("Plot0")));
        ASSERT_TRUE(points && plot);
        const QSize size(400, 300);
        plot->resize(size);
        auto drawn = [size](TfmProcess& in, QImage::Format format) {
            auto* series = qobject_cast<Tsp_XYLine*>(in.FindComponentByName(QStringLiteral("Points0")));
            auto* field = qobject_cast<Tsp_XYPlot*>(in.FindComponentByName(QStringLiteral("Plot0")));
            field->resize(size);
            QImage image(size, format);
            image.fill(Qt::white);
            {
                QPainter p(&image);
                series->Draw(p, field->FieldRect());
            }
            return image.convertToFormat(QImage::Format_RGB32);
        };
        drawn(*w, QImage::Format_RGB32);
        TJvMemoryData* t = w->jvmdTable;
        auto edit = [&](int r, const std::vector<double>& to) {
            records[size_t(r)] = to;
            t->SetRecNo(r + 1);
            t->Edit();
            for (int f = 0; f < 4; ++f) t->SetFieldValue(f, to[size_t(f)]);
            t->Post();
        };
        // Two records of equal points (the first read after the second, in either chart).
        auto equalPair = [&]() -> std::pair<int, int> {
            for (int a = 0; a < int(records.size()); ++a)
                for (int b = a + 1; b < int(records.size()); ++b)
                    if (records[size_t(a)][0] == records[size_t(b)][0] &&
                        records[size_t(a)][1] == records[size_t(b)][1])
                        return {a, b};
            return {-1, -1};
        };
        const auto [first, second] = equalPair();
        ASSERT_GE(first, 0);
        const double pixel = 10.0 / 300;  // (a pixel or more of the field along either axis)
        // A record's new point: that of the record `from` (as it stands then) moved by dx and dy, or
        // (from -1) at x and y; its errors new.
        struct Edit {
            int record, from;
            double dx, dy;
        };
        struct Step {
            const char* name;
            std::vector<Edit> edits;
        };
        const std::vector<Step> steps{
            {"onto a point read after it", {{1200, 300, 0, 0}}},
            {"onto a point read before it", {{310, 1210, 0, 0}}},
            {"the last of equal points moved away", {{first, -1, 3.3, 4.4}}},
            {"one of equal points moved away", {{second, -1, 6.1, 2.2}}},
            {"within 1e-6 of a point, read before it", {{703, 22, 4e-7, -3e-7}}},
            {"onto a pixel, read after", {{1500, 40, pixel / 4, 0}}},
            {"onto a pixel, read before", {{45, 1510, 0, -pixel / 4}}},
            {"other errors alone", {{1200, 1200, 0, 0}}},
            {"three at once, one twice",
             {{800, 900, 0, 0}, {900, 50, 0, 0}, {800, 60, 2e-7, 0}, {61, 60, 0, 0}}},
            {"onto the grid", {{1700, -1, 5, 5}, {1701, -1, 5, 5.004}}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            for (const Edit& e : step.edits) {
                const double x = e.from < 0 ? e.dx : records[size_t(e.from)][0] + e.dx;
                const double y = e.from < 0 ? e.dy : records[size_t(e.from)][1] + e.dy;
                const double ex = bar(), ey = bar();
                edit(e.record, {x, y, ex, ey});
            }
            auto anew = chart();
            fill(*anew);
            for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888}) {
                SCOPED_TRACE(testing::Message() << "format " << format);
                EXPECT_TRUE(drawn(*w, format) == drawn(*anew, format));
            }
            EXPECT_EQ(w->PointErrors.at(0).DrawnPairs(), anew->PointErrors.at(0).DrawnPairs());
        }
    }
}

TEST(ProcessRecalc, PointsOfNoFiniteNumberAreNotDrawn) {
    // An overflow gives an infinity, and an infinity less itself no number.
    QStringList process{"tsChart.TabVisible=TRUE",     "ChartCount=2",
                        "Chart0_Points_X=:X",          "Chart0_Points_Y=:X*1E308*10-:X*1E308*10",
                        "Chart1_Points_X=:X*1E308*10", "Chart1_Points_Y=:X"};
    auto w = LoadProcess({process, FloatFields({"X"})});
    for (double x : {1, 0, 2}) AddRecord(w->jvmdTable, {x});
    const std::vector<std::pair<double, double>> origin{{0, 0}};
    EXPECT_EQ(PointsOf(*w, 0), origin);
    EXPECT_EQ(PointsOf(*w, 1), origin);
    // A later record joins the points drawn.
    AddRecord(w->jvmdTable, {-1});
    AddRecord(w->jvmdTable, {0});
    EXPECT_EQ(PointsOf(*w, 0), (std::vector<std::pair<double, double>>{{0, 0}, {0, 0}}));
}
