#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "LinePixels.h"
#include "PlotTestSupport.h"
#include "TCanvas.h"

namespace {

// Shows the corners a redraw hands to the painter.
struct ProbeLine : Tsp_XYLine {
    using Tsp_XYLine::Tsp_XYLine;
    QPolygonF Corners() const { return ReducedPolyline(Plot()->FieldRect()); }
};

// A probe line in the pen given, drawn by the plot (drawn) beside the painter's drawing of its whole
// polyline over the plot's picture without it (whole); and the same on an image of 16-bit pixels, which
// the probe draws on through the painter (drawn16, whole16).
struct LineBesidePainters {
    QImage whole, drawn, whole16, drawn16;
    QPolygonF corners;
    LineBesidePainters(Tsp_XYPlot* plot, ProbeLine* probe, int width, Qt::PenStyle style) {
        probe->SetLineAttr({QColor(Qt::blue), width, style, true});
        probe->SetActive(false);
        whole = plot->GrabBitmap();
        probe->SetActive(true);
        drawn = plot->GrabBitmap();
        corners = probe->Corners();
        QPen pen(QColor(Qt::blue), width, style);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        const QRect field = plot->FieldRect();
        whole16 = whole.convertToFormat(QImage::Format_RGB16);
        drawn16 = whole16;
        for (QImage* img : {&whole, &whole16}) {
            QPainter p(img);
            p.setClipRect(field);
            p.setPen(pen);
            p.drawPolyline(corners);
        }
        QPainter p(&drawn16);
        probe->Draw(p, field);
    }
};

TEST_F(PlotFixture, DecimatedLineKeepsEveryExtreme) {
    // a million points with one spike and one dip: both reach the picture
    line->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    plot->LeftAxis()->SetMinMax(-10, 10);
    line->SetLockInvalidate(true);
    const int n = 1000000;
    for (int i = 0; i < n; ++i)
        line->AddXY(i * 100.0 / n, i == 333333 ? 9 : i == 777777 ? -9 : std::sin(i * 0.001));
    line->SetLockInvalidate(false);
    const QImage img = plot->GrabBitmap();
    auto columnHas = [&](double x, double y) {
        const QPoint p = Pixel(x, y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (img.pixelColor(p.x() + dx, p.y() + dy) == QColor(Qt::blue)) return true;
        return false;
    };
    EXPECT_TRUE(columnHas(33.3333, 9));
    EXPECT_TRUE(columnHas(77.7777, -9));
    EXPECT_FALSE(columnHas(50, 9));
}

bool BlueNear(const QImage& img, QPoint p) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (img.pixelColor(p.x() + dx, p.y() + dy) == QColor(Qt::blue)) return true;
    return false;
}

// A late sample now and then leaves the time line on its decimated path (each run of growing X from
// its summaries), with every run's extremes drawn; putting the samples right makes it one run again.
TEST_F(PlotFixture, TimeLineWithBackStepsStaysDecimated) {
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    probe->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    line->SetActive(false);
    plot->LeftAxis()->SetMinMax(-10, 10);
    probe->SetLockInvalidate(true);
    const int n = 1000000;
    const std::vector<int> late{250000, 500000, 750000};
    for (int i = 0; i < n; ++i) {
        const bool isLate = std::find(late.begin(), late.end(), i) != late.end();
        probe->AddXY(i * 100.0 / n - (isLate ? 1 : 0), i == 100000   ? 9
                                                       : i == 600000 ? -9
                                                       : i == 900000 ? 8
                                                                     : std::sin(i * 0.001));
    }
    probe->SetLockInvalidate(false);
    EXPECT_FALSE(probe->XGrows());
    const int width = plot->FieldRect().width();
    EXPECT_LE(probe->Corners().size(), 4 * (2 * width + 4));  // a min/max pair per column and run
    const QImage img = plot->GrabBitmap();
    EXPECT_TRUE(BlueNear(img, Pixel(10, 9)));
    EXPECT_TRUE(BlueNear(img, Pixel(60, -9)));
    EXPECT_TRUE(BlueNear(img, Pixel(90, 8)));
    EXPECT_FALSE(BlueNear(img, Pixel(50, 9)));

    probe->ReplaceXY(late[0], late[0] * 100.0 / n, probe->Y(late[0]));
    probe->DeletePoint(late[1]);
    EXPECT_FALSE(probe->XGrows());
    probe->ReplaceXY(late[2] - 1, late[2] * 100.0 / n, probe->Y(late[2] - 1));
    EXPECT_TRUE(probe->XGrows());
}

// A noisy X-Y line is thinned per pixel cell to a fraction of its points, and lone points far from the
// crowd still reach the picture.
TEST_F(PlotFixture, NoisyXYLineIsThinnedButKeepsLonePoints) {
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    probe->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    line->SetActive(false);
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 1);
    const int n = 300000;
    const std::vector<std::pair<double, double>> lone{{8, 1}, {92, 9}, {50, 9.6}, {150, 5}};
    probe->SetLockInvalidate(true);
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i / (n / 4));
        if (i % (n / 4) == n / 8 && k < lone.size())
            probe->AddXY(lone[k].first, lone[k].second);
        else
            probe->AddXY(50 + 8 * noise(rng), 5 + noise(rng));
    }
    probe->SetLockInvalidate(false);
    EXPECT_LT(probe->Corners().size(), n / 10);
    const QImage img = plot->GrabBitmap();
    for (size_t k = 0; k + 1 < lone.size(); ++k)
        EXPECT_TRUE(BlueNear(img, Pixel(lone[k].first, lone[k].second))) << k;
    // the one beyond the right edge still draws its segments up to there
    const QRect f = plot->FieldRect();
    bool edge = false;
    for (int y = f.top(); y <= f.bottom(); ++y) edge |= img.pixelColor(f.right() - 1, y) == QColor(Qt::blue);
    EXPECT_TRUE(edge);
}

// A line is drawn as the painter draws its whole polyline, though wide solid pens draw it in
// overlapping pieces and wide dashed ones dash by dash: the same picture for dense time lines, tiny and
// retracing steps, gaps of NaN and a spiral, thin and wide, solid, dotted and dash-dotted. On the
// plot's own image a wide line's pixels are set directly, and only pixels at the rim of its round ends
// and joins may differ from the painter's (under 1 % of a solid line's pixels, under 4 % of a dashed
// line's, whose short dashes have many ends: 2.5 % measured); on an image the pixels cannot be set on
// directly, the painter draws the pieces, and the picture is its very own.
TEST_F(PlotFixture, LinesDrawTheirWholePolylinesPixels) {
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    line->SetActive(false);
    std::mt19937 rng(4);
    std::normal_distribution<double> step(0, 0.02);
    double wx = 50, wy = 5;
    struct Case {
        const char* name;
        int n;
        std::function<QPointF(int)> at;
    };
    const Case cases[] = {
        {"dense time line", 20000,
         [](int i) { return QPointF(i * 100.0 / 20000, 5 + 4 * std::sin(i * 0.7)); }},
        {"tiny steps", 4000, [&](int) { return QPointF(wx += 10 * step(rng), wy += step(rng)); }},
        {"retracing", 3000,
         [](int i) { return QPointF(20 + 60 * std::fabs(std::sin(i * 0.05)), 5 + 3 * std::sin(i * 0.013)); }},
        {"NaN gaps", 1500,
         [&](int i) { return QPointF(i / 15.0, i % 50 == 7 ? std::nan("") : 5 + 20 * step(rng)); }},
        {"spiral", 3000,
         [](int i) {
             return QPointF(50 + 40 * std::cos(i * 0.02) * i / 3000, 5 + 4 * std::sin(i * 0.02) * i / 3000);
         }},
        {"leaving the field and crossing it", 1500,
         [](int i) {
             const int phase = i % 150;
             return QPointF(i / 15.0, phase < 60 ? 5 + 3 * std::sin(i * 0.3) : phase < 100 ? 10.3 : -0.3);
         }},
    };
    for (const Case& c : cases) {
        probe->SetLockInvalidate(true);
        probe->Clear();
        for (int i = 0; i < c.n; ++i) probe->AddXY(c.at(i).x(), c.at(i).y());
        probe->SetLockInvalidate(false);
        for (auto [width, style] : {std::pair{1, Qt::SolidLine},
                                    {2, Qt::SolidLine},
                                    {3, Qt::SolidLine},
                                    {1, Qt::DotLine},
                                    {2, Qt::DotLine},
                                    {3, Qt::DashDotLine}}) {
            const LineBesidePainters l(plot, probe, width, style);
            const QImage &whole = l.whole, &drawn = l.drawn, &whole16 = l.whole16, &drawn16 = l.drawn16;
            EXPECT_GT(l.corners.size(), 3 * 64) << c.name;  // several pieces
            const QRect field = plot->FieldRect();
            const char* how = width == 1 ? "" : " (pieces)";
            EXPECT_TRUE(drawn16 == whole16) << c.name << ", width " << width << ", style " << style << how;
            if (width == 1) {
                EXPECT_TRUE(drawn == whole) << c.name << ", style " << style;
                continue;
            }
            const LinePixels d(whole, drawn, field, QColor(Qt::white).rgb());
            EXPECT_EQ(d.offRim, 0) << c.name << ", width " << width << ", style " << style;
            EXPECT_LE(d.differing, (style == Qt::SolidLine ? 0.01 : 0.04) * d.inked)
                << c.name << ", width " << width << ", style " << style << ": " << d.differing << " of "
                << d.inked;
        }
    }
}

// A dashed line's pattern runs along its whole length, the stretches off the field included, where
// no dash is drawn: after runs under the field (in its margin) and back, jumps across it from far above
// to far below, or a start far off it, the dashes on the field lie where the painter's dashing of the
// whole polyline puts them, for every pattern and width. Drawn by the painter (an image whose pixels
// are not set directly) the picture is the painter's own; set directly, only pixels at the rim of the
// dashes' round ends may differ.
TEST_F(PlotFixture, DashesOffTheFieldKeepThePatternsPhase) {
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    line->SetActive(false);
    struct Case {
        const char* name;
        int n;
        std::function<QPointF(int)> at;
        double beyond;  // how far off the field (in pixels) a corner at least goes
    };
    const Case cases[] = {
        {"runs under the field and back", 300,
         [](int i) {
             const int phase = i % 50;
             return QPointF(i / 3.0, phase < 30 ? 5 + 4 * std::sin(i * 0.21) : -0.7 - (i % 3) * 0.1);
         },
         10},
        {"jumps across the field, far above to far below", 400,
         [](int i) { return QPointF(i / 4.0 + 0.1 * (i % 3), i % 2 ? 90.0 + i % 9 : -70.0 - i % 4); }, 1000},
        {"from far off, back and forth beyond the sides", 600,
         [](int i) {
             if (i == 0) return QPointF(-2000, 130);
             const double t = i * 0.05;
             return QPointF(50 + 70 * std::sin(t), 5 + 4.5 * std::cos(t * 1.7));
         },
         1000},
    };
    const QRect field = plot->FieldRect();
    for (const Case& c : cases) {
        probe->SetLockInvalidate(true);
        probe->Clear();
        for (int i = 0; i < c.n; ++i) probe->AddXY(c.at(i).x(), c.at(i).y());
        probe->SetLockInvalidate(false);
        for (Qt::PenStyle style : {Qt::DotLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine}) {
            for (int width : {2, 3, 4}) {
                SCOPED_TRACE(testing::Message() << c.name << ", width " << width << ", style " << style);
                const LineBesidePainters l(plot, probe, width, style);
                const QRectF off = QRectF(field).adjusted(-c.beyond, -c.beyond, c.beyond, c.beyond);
                EXPECT_TRUE(std::any_of(l.corners.begin(), l.corners.end(),
                                        [&](QPointF p) { return !off.contains(p); }));
                EXPECT_TRUE(l.drawn16 == l.whole16);
                const LinePixels d(l.whole, l.drawn, field, QColor(Qt::white).rgb());
                EXPECT_GT(d.inked, 300);
                EXPECT_EQ(d.offRim, 0);
                EXPECT_LE(d.differing, 0.04 * d.inked) << d.differing << " of " << d.inked;
            }
        }
    }
}

// A dense time line keeps four corners per pixel column (its first and last point, its least and
// greatest value in their order), and a run of points beyond one side of the field only its ends; the
// picture is compared with the line drawn through every point. Runs off the field and columns of a
// point or none are drawn exactly as before with a one-pixel pen. A wide pen's pixels are set directly,
// and where a column holds many points, a dropped inner point stood a fraction of a pixel aside of the
// corners kept: either way only pixels at the rim of round ends and joins differ, under 1 % of the
// line's pixels (0.8 % measured before the pixels were set directly). A one-pixel pen sets the pixels
// of each tiny segment by its direction, so the column's span may start or end a pixel apart: under
// 15 % (13 % measured, on a steep line crossing the field in a few columns).
TEST_F(PlotFixture, DenseLinesLookAsDrawnThroughEveryPoint) {
    line->SetActive(false);
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    std::mt19937 rng(6);
    std::normal_distribution<double> noise(0, 1);
    struct Case {
        const char* name;
        int n;
        std::function<double(int)> y;
        bool exact;
    };
    const Case cases[] = {
        {"noisy", 200000, [&](int i) { return 5 + 2 * std::sin(i * 2e-4) + 0.8 * noise(rng); }, false},
        {"square wave", 100000, [](int i) { return (i / 700) % 2 ? 2.0 : 8.0; }, false},
        {"slow sine", 40000, [](int i) { return 5 + 4 * std::sin(i * 3e-4); }, false},
        {"counting past the top, sparse", 300, [](int i) { return i * 0.1; }, true},
        {"counting past the top, dense", 30000, [](int i) { return i * 0.001; }, false},
        {"counting from below, dense", 30000, [](int i) { return i * 0.001 - 20; }, false},
    };
    // differing pixels per pixel of the line drawn through every point
    auto tolerance = [](const Case& c, int width) { return width > 1 ? 0.01 : c.exact ? 0.0 : 0.15; };
    const QRect field = plot->FieldRect();
    for (const Case& c : cases) {
        probe->SetLockInvalidate(true);
        probe->Clear();
        for (int i = 0; i < c.n; ++i) probe->AddXY(i * 100.0 / c.n, c.y(i));
        probe->SetLockInvalidate(false);
        EXPECT_LE(probe->Corners().size(), 4 * field.width() + 2) << c.name;
        for (int width : {1, 2, 3}) {
            probe->SetLineAttr({QColor(Qt::blue), width, Qt::SolidLine, true});
            probe->SetActive(false);
            QImage every = plot->GrabBitmap();
            probe->SetActive(true);
            const QImage drawn = plot->GrabBitmap();
            {
                const Tsp_Axis::Map mx = plot->BottomAxis()->Mapping(field),
                                    my = plot->LeftAxis()->Mapping(field);
                QPolygonF all;
                for (int i = 0; i < c.n; ++i) all << QPointF(mx(probe->X(i)), my(probe->Y(i)));
                QPainter p(&every);
                p.setClipRect(field);
                QPen pen(QColor(Qt::blue), width);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                p.setPen(pen);
                // a wide pen's whole polyline of this many corners takes minutes: overlapping pieces
                if (width == 1)
                    p.drawPolyline(all);
                else
                    for (qsizetype from = 0; from + 1 < all.size(); from += 64)
                        p.drawPolyline(all.constData() + from,
                                       int(std::min<qsizetype>(65, all.size() - from)));
            }
            int differing = 0, inked = 0;
            for (int y = field.top(); y <= field.bottom(); ++y)
                for (int x = field.left(); x <= field.right(); ++x) {
                    differing += drawn.pixel(x, y) != every.pixel(x, y);
                    inked += every.pixel(x, y) == QColor(Qt::blue).rgb();
                }
            EXPECT_GT(inked, 200) << c.name;
            if (width > 1) {
                EXPECT_EQ(LinePixels(every, drawn, field, QColor(Qt::white).rgb()).offRim, 0) << c.name;
            }
            EXPECT_LE(differing, tolerance(c, width) * inked)
                << c.name << ", width " << width << ": " << differing << " of " << inked;
        }
    }
}

// Lines of blocks of ten samples stepping between seven levels, as a motion window draws them, keep
// the picture they had when each column's strokes were all laid one over another: solid and dotted,
// one, two and three pixels wide, the whole line with its steps past the top of the field, a stretch
// zoomed in with a few samples a column, scrolled so that the line comes in from the left and goes on
// past the right, and fewer samples than the field has columns. The field is held pixel for pixel
// against the one of tests/data/platform/block_lines.png, the pictures one below another.
TEST_F(PlotFixture, BlockLinesKeepTheirPixels) {
    line->SetActive(false);
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    probe->SetLockInvalidate(true);
    constexpr int kSamples = 40000;
    for (int i = 0; i < kSamples; ++i)
        probe->AddXY(100.0 * i / kSamples, double((i / 10) % 7) + 0.01 * (i % 10));
    probe->SetLockInvalidate(false);
    struct View {
        double x0, x1, y0, y1;
    };
    const View views[] = {{0, 100, -1, 5}, {37.31, 41.13, 2.5, 4.5}, {50.02, 50.6, -0.5, 7}};
    const std::pair<int, Qt::PenStyle> pens[] = {
        {1, Qt::SolidLine}, {2, Qt::SolidLine}, {3, Qt::SolidLine}, {1, Qt::DotLine}, {2, Qt::DotLine}};
    const QImage kept = QImage(QStringLiteral(TARVEL_TEST_DATA "/platform/block_lines.png"))
                            .convertToFormat(QImage::Format_RGB32);
    int at = 0;
    for (const View& v : views) {
        plot->BottomAxis()->SetMinMax(v.x0, v.x1);
        plot->LeftAxis()->SetMinMax(v.y0, v.y1);
        for (auto [width, style] : pens) {
            SCOPED_TRACE(testing::Message()
                         << "view " << v.x0 << " to " << v.x1 << ", width " << width << ", style " << style);
            probe->SetLineAttr({QColor(Qt::blue), width, style, true});
            const QImage drawn = plot->GrabBitmap().convertToFormat(QImage::Format_RGB32);
            const int top = drawn.height() * at++;
            ASSERT_EQ(kept.width(), drawn.width());
            ASSERT_GE(kept.height(), top + drawn.height());
            // (the field alone: the axes' labels are the fonts')
            const QRect field = plot->FieldRect();
            int differing = 0;
            for (int y = field.top(); y <= field.bottom(); ++y)
                for (int x = field.left(); x <= field.right(); ++x)
                    differing += kept.pixel(x, top + y) != drawn.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}

// A dense line redrawn after its Y axis moved, or after points came in, hands the painter the very
// corners a line given all its points at once in a fresh plot does: a climbing count far past the top
// and the bottom of the field, noise, gaps, a run of few points per column, with its X axis moved too.
TEST_F(PlotFixture, DenseLineRedrawnAsItGrowsHasAFreshLinesCorners) {
    line->SetActive(false);
    auto* probe = new ProbeLine(&window);
    probe->SetPlot(plot);
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 1);
    struct Case {
        const char* name;
        std::function<double(int)> y;
        int points;  // per unit of X
    };
    const Case cases[] = {
        {"counting", [](int i) { return i * 0.01; }, 1000},
        {"noisy", [&](int i) { return 5 + 2 * std::sin(i * 2e-3) + 0.8 * noise(rng); }, 1000},
        {"with gaps", [](int i) { return i % 97 < 3 ? std::nan("") : 5 + 4 * std::sin(i * 0.01); }, 1000},
        {"a few a column", [](int i) { return i % 5 * 2.0; }, 10},
    };
    for (int width : {1, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", width " << width);
            probe->Clear();
            probe->SetLineAttr({QColor(Qt::blue), width, Qt::SolidLine, true});
            plot->BottomAxis()->SetMinMax(0, 100);
            plot->LeftAxis()->SetMinMax(0, 10);
            int i = 0;
            auto add = [&](int n) {
                for (int k = 0; k < n; ++k, ++i) probe->AddXY(double(i) / c.points, c.y(i));
            };
            auto fresh = [&] {
                ProbeLine other(&window);
                other.SetPlot(plot);
                other.SetLineAttr(probe->LineAttr());
                for (int k = 0; k < probe->Count(); ++k) other.AddXY(probe->X(k), probe->Y(k));
                const QPolygonF corners = other.Corners();
                other.SetPlot(nullptr);
                return corners;
            };
            add(3 * c.points);
            for (int round = 0; round < 60; ++round) {
                SCOPED_TRACE(testing::Message() << "round " << round);
                add(c.points / 2 + round % 7);
                if (round % 3 == 0) {
                    const double q = round % 2 ? 2.5 : -1.5;
                    plot->LeftAxis()->SetMinMax(plot->LeftAxis()->Min() + q, plot->LeftAxis()->Max() + q);
                }
                if (round == 40) plot->BottomAxis()->SetMinMax(5, 105);
                probe->Corners();  // the redraw before: the columns kept from it
                const QPolygonF got = probe->Corners();
                ASSERT_EQ(got, fresh());
            }
        }
    }
    // Two points a column, far over the top for the first 48 columns and back in the field from the
    // 49th: the corner the line leaves the stretch over the top from is the last one of it.
    SCOPED_TRACE("back into the field where a column starts");
    probe->Clear();
    plot->BottomAxis()->SetMinMax(0, 100);
    plot->LeftAxis()->SetMinMax(0, 10);
    const QRect field = plot->FieldRect();
    const Tsp_Axis::Map mx = plot->BottomAxis()->Mapping(field);
    for (int c = 0; c < field.width(); ++c)
        for (double d : {-0.25, 0.25}) probe->AddXY(mx.Value(field.left() + c + d), c < 48 ? 50.0 + c : 5.0);
    ProbeLine other(&window);
    other.SetPlot(plot);
    for (int k = 0; k < probe->Count(); ++k) other.AddXY(probe->X(k), probe->Y(k));
    probe->Corners();
    EXPECT_EQ(probe->Corners(), other.Corners());
}

// An X-Y line's thinning goes on from where the last redraw stopped: drawn while its points come in
// (and after points are replaced or deleted, or the axes change), it shows the very picture of a line
// given all its points at once.
TEST_F(PlotFixture, XYLineDrawnWhileGrowingLooksAsDrawnAtOnce) {
    line->SetActive(false);
    auto* grown = new ProbeLine(&window);
    auto* whole = new ProbeLine(&window);
    std::mt19937 rng(8);
    std::normal_distribution<double> noise(0, 1);
    struct Case {
        const char* name;
        int n;
        std::function<QPointF(int)> at;
    };
    const Case cases[] = {
        {"noisy", 60000, [&](int) { return QPointF(50 + 8 * noise(rng), 5 + noise(rng)); }},
        {"retracing", 20000,
         [](int i) {
             return QPointF(20 + 60 * std::fabs(std::sin(i * 0.05)), 5 + 3 * std::sin(i * 0.0013));
         }},
        {"NaN gaps", 20000,
         [&](int i) { return QPointF(i % 40 == 3 ? std::nan("") : 50 + 20 * noise(rng), 5 + noise(rng)); }},
        {"off the field", 20000,
         [&](int i) {
             return QPointF(i % 50 < 20 ? 150 + noise(rng) : 50 + 8 * noise(rng), 5 + 3 * noise(rng));
         }},
    };
    for (const Case& c : cases) {
        std::vector<QPointF> points;
        for (int i = 0; i < c.n; ++i) points.push_back(c.at(i));
        for (ProbeLine* l : {grown, whole}) {
            l->Clear();
            l->SetPlot(plot);
            l->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
        }
        auto picture = [&](ProbeLine* shown) {
            grown->SetActive(shown == grown);
            whole->SetActive(shown == whole);
            return plot->GrabBitmap();
        };
        auto atOnce = [&] {
            whole->SetLockInvalidate(true);
            whole->Clear();
            for (int i = 0; i < grown->Count(); ++i) whole->AddXY(grown->X(i), grown->Y(i));
            whole->SetLockInvalidate(false);
            return picture(whole);
        };
        for (size_t i = 0; i < points.size(); ++i) {
            grown->AddXY(points[i].x(), points[i].y());
            if (i % 997 == 0) picture(grown);  // drawn part of the way
        }
        EXPECT_TRUE(picture(grown) == atOnce()) << c.name;
        grown->ReplaceXY(c.n / 2, 95, 9.5);
        EXPECT_TRUE(picture(grown) == atOnce()) << c.name << ", replaced";
        grown->DeletePoint(c.n / 3);
        grown->AddXY(5, 0.5);  // as many points as before
        EXPECT_TRUE(picture(grown) == atOnce()) << c.name << ", deleted";
        plot->LeftAxis()->SetMinMax(2, 8);
        EXPECT_TRUE(picture(grown) == atOnce()) << c.name << ", zoomed";
        plot->LeftAxis()->SetMinMax(0, 10);
        EXPECT_GT(grown->Count(), 3 * grown->Corners().size()) << c.name;  // thinned
    }
}

// A dense X-Y line drawn again unchanged is laid from the pixels its stroke set, and shows the very
// picture its stroke gives; after a change of its points, its colour, the axes or the plot's size it
// shows the very picture of a line given all of these afresh.
TEST_F(PlotFixture, DenseXYLineDrawnAgainShowsItsStrokesPixels) {
    line->SetActive(false);
    auto* kept = new ProbeLine(&window);
    kept->SetPlot(plot);
    kept->SetLineAttr({QColor(Qt::blue), 1, Qt::SolidLine, true});
    std::mt19937 rng(12);
    std::normal_distribution<double> noise(0, 1);
    kept->SetLockInvalidate(true);
    for (int i = 0; i < 200000; ++i) kept->AddXY(50 + 15 * noise(rng), 5 + 2 * noise(rng));
    kept->SetLockInvalidate(false);
    auto fresh = [&] {
        kept->SetActive(false);
        auto* other = new ProbeLine(&window);
        other->SetPlot(plot);
        other->SetLineAttr(kept->LineAttr());
        other->SetLockInvalidate(true);
        for (int i = 0; i < kept->Count(); ++i) other->AddXY(kept->X(i), kept->Y(i));
        other->SetLockInvalidate(false);
        const QImage img = plot->GrabBitmap();
        delete other;
        kept->SetActive(true);
        return img;
    };
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"unchanged", [] {}},
        {"colour",
         [&] {
             kept->SetLineAttr({QColor(Qt::red), 1, Qt::SolidLine, true});
         }},
        {"zoomed", [&] { plot->LeftAxis()->SetMinMax(2, 8); }},
        {"a point replaced", [&] { kept->ReplaceXY(kept->Count() / 2, 95, 9.5); }},
        {"resized", [&] { plot->resize(420, 280); }},
    };
    for (const Change& c : changes) {
        c.make();
        // (a line of more corners than eight a column of the field is kept)
        ASSERT_GT(kept->Corners().size(), 8 * plot->FieldRect().width()) << c.name;
        const QImage stroked = plot->GrabBitmap(), keptThen = plot->GrabBitmap(), laid = plot->GrabBitmap();
        EXPECT_TRUE(keptThen == stroked) << c.name;
        EXPECT_TRUE(laid == stroked) << c.name;
        EXPECT_TRUE(laid == fresh()) << c.name;
    }
}

// Whether a line passes through a box (asked again and again, as a legend box asks for every corner
// it tries) follows every change of its points, its axes and the axis it is drawn against.
TEST_F(PlotFixture, LinePassesThroughABoxAsItStandsNow) {
    const QRect box(Pixel(40, 6), Pixel(60, 4));  // about (50, 5)
    for (double x : {10, 20, 30}) line->AddXY(x, 1);
    struct Step {
        const char* name;
        std::function<void()> make;
        bool through;
    };
    const Step steps[] = {
        {"away from it", [] {}, false},
        {"a point appended in it", [&] { line->AddXY(50, 5); }, true},
        {"that point replaced away", [&] { line->ReplaceXY(3, 35, 1); }, false},
        {"deleted and appended in it", [&] { line->DeletePoint(3), line->AddXY(50, 5); }, true},
        {"cleared, as many points away",
         [&] {
             line->Clear();
             for (double x : {10, 20, 30, 35}) line->AddXY(x, 1);
         },
         false},
        {"Y axis moved to it", [&] { plot->LeftAxis()->SetMinMax(-3, 5); }, false},
        {"X axis moved to it", [&] { plot->BottomAxis()->SetMinMax(-30, 70); }, true},
        {"drawn against the right axis", [&] { line->SetYAxis(Tsp_Axis::akRight); }, false},
    };
    for (const Step& step : steps) {
        step.make();
        for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(line->PassesThrough(box), step.through) << step.name;
    }
}

// A time line asked about boxes between its appends (as a legend box asks at every paint, and after
// redraws of new X ranges) answers for every box as a line given all of its points at once: the corners
// it goes on from are the whole line's, for a solid or a dashed pen, within the field or far off it.
TEST_F(PlotFixture, BoxesAskedWhileALineGrowsAnswerAsForTheWholeLine) {
    line->SetActive(false);
    std::vector<QRect> boxes;
    const QRect field = plot->FieldRect();
    for (int x = field.left() + 2; x + 20 < field.right(); x += 23)
        for (int y = field.top() + 2; y + 14 < field.bottom(); y += 17) boxes.emplace_back(x, y, 20, 14);
    struct Case {
        const char* name;
        Qt::PenStyle style;
        double swing;  // of a slow wave under the noise: beyond 5 it leaves the field on both sides
    };
    const Case cases[] = {{"solid", Qt::SolidLine, 3},
                          {"dotted", Qt::DotLine, 3},
                          {"solid, off the field and back", Qt::SolidLine, 14},
                          {"dashed, off the field and back", Qt::DashLine, 14}};
    for (const Case& c : cases) {
        plot->BottomAxis()->SetMinMax(0, 100);
        auto* growing = new Tsp_XYLine(&window);
        growing->SetPlot(plot);
        growing->SetLineAttr({QColor(Qt::blue), 2, c.style, true});
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> noise(-1, 1);
        auto compare = [&](int step) {
            auto* whole = new ProbeLine(&window);
            whole->SetPlot(plot);
            whole->SetActive(false);
            whole->SetLineAttr(growing->LineAttr());
            whole->SetLockInvalidate(true);
            for (int i = 0; i < growing->Count(); ++i) whole->AddXY(growing->X(i), growing->Y(i));
            whole->SetLockInvalidate(false);
            // (a second redraw of the same X range takes the columns the first one kept)
            whole->Corners();
            const QPolygonF drawn = whole->Corners();
            for (const QRect& box : boxes) {
                const QRectF near = QRectF(box).adjusted(-2, -2, 2, 2);
                const auto corners =
                    std::count_if(drawn.begin(), drawn.end(), [&](QPointF p) { return near.contains(p); });
                EXPECT_EQ(growing->DrawnWithin(box), corners) << c.name << ", step " << step;
                EXPECT_EQ(growing->DrawnWithin(box), whole->DrawnWithin(box)) << c.name << ", step " << step;
                EXPECT_EQ(growing->PassesThrough(box), whole->PassesThrough(box))
                    << c.name << ", step " << step;
            }
            delete whole;
        };
        const int sizes[] = {1, 3, 17, 120, 900};
        int i = 0;
        for (int step = 0; i < 20000; ++step) {
            for (int k = 0; k < sizes[step % 5]; ++k, ++i)
                growing->AddXY(i * 0.005, 5 + c.swing * std::sin(i * 0.0021) + noise(rng));
            growing->PassesThrough(boxes[size_t(step) % boxes.size()]);
            if (step % 7 == 6) {
                plot->BottomAxis()->SetMinMax(0, 100 + step % 3);
                plot->GrabBitmap();
            }
            if (step % 10 == 9) compare(step);
        }
        compare(-1);
        delete growing;
    }
}

// Zooming and panning show the chosen range: they switch the auto limits off on the axes they change.
TEST_F(PlotFixture, CustomPointsAreDrawnByTheWindow) {
    int calls = 0;
    line->SetPointAttr({ptCustom, 9, 9, Qt::yellow, Qt::black, Qt::DiagCrossPattern, true});
    line->OnDrawCustomPoint = [&](Tsp_XYDataSeries* s, TCanvas& canvas, QPoint pixel, double x, double y,
                                  int64_t stored) {
        ++calls;
        EXPECT_EQ(s, line);
        EXPECT_EQ(x, line->Points().X(stored));  // the point is named by its place in the store
        EXPECT_EQ(y, line->Points().Y(stored));
        EXPECT_EQ(canvas.Brush.style(), Qt::DiagCrossPattern);  // preset from the point attributes
        EXPECT_EQ(pixel, Pixel(x, y));
        canvas.Brush = QBrush(Qt::magenta);
        canvas.Pen = QPen(Qt::magenta);
        canvas.Ellipse(QRect(pixel.x() - 4, pixel.y() - 4, 9, 9));
    };
    line->AddXY(30, 5);
    line->AddXY(60, 5);
    const QImage img = plot->GrabBitmap();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(img.pixelColor(Pixel(30, 5)), QColor(Qt::magenta));
}

// A run that goes back and forth over the same values (a sawtooth of a voltage ramp, measured again
// and again) draws the symbol of each pixel once: the first point that falls on it, wherever the
// points that fall on it come in the run.
TEST_F(PlotFixture, PointsOnAPixelAlreadyDrawnAreNotDrawnAgain) {
    std::vector<int64_t> drawn;
    line->SetPointAttr({ptCustom, 5, 5, Qt::red, Qt::red, Qt::SolidPattern, true});
    line->OnDrawCustomPoint = [&](Tsp_XYDataSeries*, TCanvas& canvas, QPoint pixel, double, double,
                                  int64_t stored) {
        drawn.push_back(stored);
        canvas.Ellipse(QRect(pixel.x() - 2, pixel.y() - 2, 5, 5));
    };
    // Three teeth over the same five values, then a point beyond the field's right edge that no
    // symbol reaches.
    for (int tooth = 0; tooth < 3; ++tooth)
        for (int k = 0; k < 5; ++k) line->AddXY(20 + 10 * k, 2 + k);
    line->AddXY(1000, 5);
    const QImage img = plot->GrabBitmap();
    EXPECT_EQ(drawn, (std::vector<int64_t>{0, 1, 2, 3, 4}));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(img.pixelColor(Pixel(20 + 10 * k, 2 + k)), QColor(Qt::red)) << k;
}

}  // namespace
