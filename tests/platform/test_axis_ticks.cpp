// Where an axis puts its ticks: round steps (1, 2 or 5 times a power of ten) inside the range at
// about the count asked for, whatever the limits; equal divisions where an axis asks for them; the
// labels and the grid lines at those ticks.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <limits>

#include "CopyOf.h"
#include "SeparatorScope.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The round step (1, 2 or 5 times a power of ten) that a distance between two ticks is, or 0.
double RoundStepOf(double distance) {
    if (!(distance > 0)) return 0;
    const double power = std::pow(10.0, std::floor(std::log10(distance)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (std::fabs(distance / power - m) < 1e-6 * m) return m * power;
    return 0;
}

struct RangeCase {
    double min, max;
    int count;
    // expected first and last tick and step; a step of 0 checks only the general rules
    double first, last, step;
};

TEST(AxisTicks, RoundStepsInsideTheRangeNearTheAskedCount) {
    const RangeCase cases[] = {
        {-19.6, 19.6, 11, -15, 15, 5},
        {19.6, -19.6, 11, -15, 15, 5},  // reversed limits
        {0, 10.9, 11, 0, 10, 1},
        {0, 1e-3, 11, 0, 1e-3, 1e-4},
        {1e6, 1e6 + 7, 11, 1e6, 1e6 + 7, 1},
        {-0.5, 0.5, 11, -0.5, 0.5, 0.1},
        {0, 150, 16, 0, 150, 10},
        {20, 110, 11, 20, 110, 10},
        {-0.1, 1.1, 3, 0, 1, 0.5},
        {0, 8, 9, 0, 8, 1},
        {0.1, 0.7, 2, 0.2, 0.6, 0.2},  // two ticks at least where two are asked for
        {-273.15, 1e4, 6, 0, 1e4, 2000},
        {1e-9, 3e-9, 5, 1e-9, 3e-9, 5e-10},
        {-3e12, 7e12, 11, -3e12, 7e12, 1e12},
        {12345.678, 12345.679, 6, 0, 0, 0},
        {-1e300, 1e300, 11, 0, 0, 0},
        {0, 1, 1000000, 0, 1, 2e-3},  // far more than any axis can show: bounded
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max << " count " << c.count);
        const QList<double> t = Tsp_Axis::RoundTicks(c.min, c.max, c.count);
        const double lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        const int wanted = std::min(c.count, Tsp_Axis::kMaxTicks);
        ASSERT_GE(t.size(), 2);
        EXPECT_LE(t.size(), Tsp_Axis::kMaxTicks);
        // about the count asked for
        EXPECT_GE(t.size(), wanted / 2);
        EXPECT_LE(t.size(), 2 * wanted);
        const double step = RoundStepOf(t[1] - t[0]);
        ASSERT_GT(step, 0) << t[1] - t[0];
        for (int i = 0; i < t.size(); ++i) {
            EXPECT_GE(t[i], lo - 1e-9 * step) << i;
            EXPECT_LE(t[i], hi + 1e-9 * step) << i;
            if (i > 0) {
                EXPECT_NEAR(t[i] - t[i - 1], step, 1e-6 * step) << i;
            }
            // every tick is a whole number of steps from zero
            EXPECT_NEAR(t[i] / step, std::round(t[i] / step), 1e-6) << i;
        }
        // no room for one more step at either end
        EXPECT_LT(t.first() - step, lo + 1e-9 * step);
        EXPECT_GT(t.last() + step, hi - 1e-9 * step);
        if (c.step > 0) {
            EXPECT_NEAR(step, c.step, 1e-9 * c.step);
            EXPECT_DOUBLE_EQ(t.first(), c.first);
            EXPECT_DOUBLE_EQ(t.last(), c.last);
        }
    }
}

TEST(AxisTicks, TickValuesAreTheDecimalNumbers) {
    // 0.3 and not 0.30000000000000004: the labels and any reader see the round number itself
    const QList<double> t = Tsp_Axis::RoundTicks(0, 1, 11);
    ASSERT_EQ(t.size(), 11);
    EXPECT_EQ(t[3], 0.3);
    EXPECT_EQ(t[7], 0.7);
    EXPECT_EQ(Tsp_Axis::RoundTicks(-1e-3, 0, 11).first(), -1e-3);
    // a step is its power of ten as pow gives it, a negative power one division by it
    for (int e = -30; e <= 30; ++e) {
        const double power = std::pow(10.0, std::abs(e));
        EXPECT_EQ((Tsp_Axis::RoundStep{1, e}.Value()), e >= 0 ? power : 1 / power) << e;
        EXPECT_EQ((Tsp_Axis::RoundStep{5, e}.Tick(3)), e >= 0 ? 3.0 * 5 * power : 3.0 * 5 / power) << e;
    }
}

TEST(AxisTicks, LimitsWithoutARangeGiveNoTicksAndNeverHang) {
    const double bad[][2] = {{kNaN, 1}, {0, kNaN}, {kNaN, kNaN}, {0, kInf},      {-kInf, kInf},
                             {5, 5},    {0, 0},    {-kInf, 0},   {1e308, -1e308}};
    for (const auto& r : bad) {
        SCOPED_TRACE(testing::Message() << r[0] << " .. " << r[1]);
        EXPECT_TRUE(Tsp_Axis::RoundTicks(r[0], r[1], 11).isEmpty());
    }
    EXPECT_TRUE(Tsp_Axis::RoundTicks(0, 10, 0).isEmpty());
    EXPECT_TRUE(Tsp_Axis::RoundTicks(0, 10, -5).isEmpty());
    // a span finer than the numbers can resolve: whatever ticks there are stand once each
    const QList<double> fine = Tsp_Axis::RoundTicks(1e17, 1e17 + 64, 200);
    for (int i = 1; i < fine.size(); ++i) EXPECT_GT(fine[i], fine[i - 1]);
}

struct AxisFixture : ::testing::Test {
    QWidget window;
    Tsp_XYPlot* plot = new Tsp_XYPlot(&window);
    Tsp_Axis* axis = plot->LeftAxis();
    void SetUp() override { plot->resize(400, 300); }
};

TEST_F(AxisFixture, AnAxisTicksItsDrawingRangeWhateverItsLimits) {
    const struct {
        double min, max;
    } limits[] = {{-19.6, 19.6}, {7, 7},        {0, 0},          {kNaN, kNaN}, {kNaN, 3},
                  {2, kInf},     {-kInf, kInf}, {-1e308, 1e308}, {10, -10}};
    for (const auto& l : limits) {
        SCOPED_TRACE(testing::Message() << l.min << " .. " << l.max);
        axis->SetMinMax(l.min, l.max);
        for (bool equal : {false, true}) {
            axis->SetEqualDivisions(equal);
            for (int count : {0, 1, 2, 11, 1 << 30}) {
                axis->SetTicksCount(count);
                const Tsp_Axis::TTicks t = axis->Ticks();
                EXPECT_LE(t.Values.size(), std::min(2LL * count + 1, (long long)Tsp_Axis::kMaxTicks));
                double min, max;
                axis->DrawRange(min, max);
                for (double v : t.Values) {
                    EXPECT_TRUE(std::isfinite(v));
                    EXPECT_GE(v, min - 1e-9 * (max - min));
                    EXPECT_LE(v, max + 1e-9 * (max - min));
                }
            }
            // the plot draws and lays out without a tick too many
            EXPECT_FALSE(plot->GrabBitmap().isNull());
        }
    }
    // a zero span is widened around its value and ticked there
    axis->SetMinMax(7, 7);
    axis->SetEqualDivisions(false);
    axis->SetTicksCount(11);
    const QList<double> around = axis->Ticks().Values;
    ASSERT_GE(around.size(), 2);
    EXPECT_TRUE(around.contains(7.0));
}

TEST_F(AxisFixture, EqualDivisionsSplitTheRangeAsBefore) {
    axis->SetMinMax(-19.6, 19.6);
    axis->SetTicksCount(11);
    EXPECT_FALSE(axis->EqualDivisions());
    EXPECT_EQ(axis->Ticks().Values.size(), 7);
    axis->SetEqualDivisions(true);
    const QList<double> t = axis->Ticks().Values;
    ASSERT_EQ(t.size(), 11);
    for (int k = 0; k < 11; ++k) EXPECT_DOUBLE_EQ(t[k], -19.6 + 39.2 * k / 10);
    axis->SetTicksCount(1);
    EXPECT_EQ(axis->Ticks().Values, QList<double>{-19.6});

    // a copy of the plot keeps the divisions
    axis->SetTicksCount(11);
    Tsp_XYPlot* copy = CopyOf(plot, &window);
    EXPECT_TRUE(copy->LeftAxis()->EqualDivisions());
    EXPECT_EQ(copy->LeftAxis()->Ticks().Values, t);
    EXPECT_FALSE(copy->BottomAxis()->EqualDivisions());
}

TEST_F(AxisFixture, LabelsPrintRoundValuesCleanly) {
    SeparatorScope dot('.');
    const struct {
        double min, max;
        int count;
        QStringList labels;
    } cases[] = {
        {0, 1, 6, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {0, 1e-3, 3, {"0", "0.0005", "0.001"}},
        {-19.6, 19.6, 11, {"-15", "-10", "-5", "0", "5", "10", "15"}},
        {1e6, 1e6 + 3, 4, {"1000000", "1000001", "1000002", "1000003"}},
        {0, 3e12, 4, {"0E+00", "1E+12", "2E+12", "3E+12"}},
        {0, 2e-8, 3, {"0E+00", "1E-08", "2E-08"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        axis->SetMinMax(c.min, c.max);
        axis->SetTicksCount(c.count);
        const Tsp_Axis::TTicks t = axis->Ticks();
        QStringList labels;
        for (double v : t.Values) labels << t.Label(v);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(t.Labels, c.labels);
    }
    // a format the window sets is the one used
    axis->SetMinMax(0, 1);
    axis->SetTicksCount(6);
    axis->SetLabelFormat(QStringLiteral("0.00"));
    const Tsp_Axis::TTicks t = axis->Ticks();
    EXPECT_EQ(t.Label(t.Values[1]), QStringLiteral("0.20"));
    EXPECT_EQ(CopyOf(plot, &window)->LeftAxis()->Ticks().Format, QStringLiteral("0.00"));

    // A set pattern that prints two ticks alike over a narrow range gives way to the step's digits.
    const struct {
        const char* format;
        double min, max;
        QStringList labels;
    } narrow[] = {
        {"0.00E+00", 240, 600, {"3.00E+02", "4.00E+02", "5.00E+02", "6.00E+02"}},
        {"0.00E+00", 355, 355.3, {"355", "355.1", "355.2", "355.3"}},
        {"0.0", 1.001, 1.004, {"1.001", "1.002", "1.003", "1.004"}},
    };
    for (const auto& c : narrow) {
        SCOPED_TRACE(c.format);
        axis->SetLabelFormat(QString::fromLatin1(c.format));
        axis->SetMinMax(c.min, c.max);
        axis->SetTicksCount(4);
        EXPECT_EQ(axis->Ticks().Labels, c.labels);
    }
}

TEST_F(AxisFixture, KeptTicksFollowWhatTheyAreMadeFrom) {
    // The ticks are kept from one call to the next: each thing they follow must make them anew.
    SeparatorScope dot('.');
    axis->SetMinMax(0, 1);
    axis->SetTicksCount(6);
    EXPECT_EQ(axis->Ticks().Labels, (QStringList{"0", "0.2", "0.4", "0.6", "0.8", "1"}));
    {
        SeparatorScope comma(',');
        EXPECT_EQ(axis->Ticks().Labels[1], "0,2");
    }
    EXPECT_EQ(axis->Ticks().Labels[1], "0.2");
    axis->SetMinMax(0, 10);
    EXPECT_EQ(axis->Ticks().Labels, (QStringList{"0", "2", "4", "6", "8", "10"}));
    // moved by part of its span: the ticks it keeps keep their labels, the new ones get theirs
    axis->SetMinMax(2.5, 12.5);
    EXPECT_EQ(axis->Ticks().Labels, (QStringList{"4", "6", "8", "10", "12"}));
    axis->SetMinMax(-0.5, 0.5);
    EXPECT_EQ(axis->Ticks().Labels, (QStringList{"-0.4", "-0.2", "0", "0.2", "0.4"}));
    axis->SetMinMax(0, 10);
    axis->SetTicksCount(3);
    EXPECT_EQ(axis->Ticks().Labels, (QStringList{"0", "5", "10"}));
    axis->SetLabelFormat(QStringLiteral("0.0"));
    EXPECT_EQ(axis->Ticks().Labels, (QStringList{"0.0", "5.0", "10.0"}));
    axis->SetEqualDivisions(true);
    axis->SetTicksCount(5);
    EXPECT_EQ(axis->Ticks().Labels, (QStringList{"0.0", "2.5", "5.0", "7.5", "10.0"}));

    // an automatic end follows the data drawn against the axis
    Tsp_XYLine line(&window);
    line.SetPlot(plot);
    axis->SetAutoMax(true);
    line.AddXY(0, 20);
    EXPECT_EQ(axis->Ticks().Values.last(), 20);
    line.AddXY(1, 40);
    EXPECT_EQ(axis->Ticks().Values.last(), 40);
}

TEST_F(AxisFixture, GridLinesStandAtTheTicks) {
    TLineAttr grid;
    grid.Color = Qt::red;
    grid.Style = Qt::SolidLine;
    grid.Visible = true;
    axis->SetGridAttr(grid);
    axis->SetMinMax(-19.6, 19.6);
    axis->SetTicksCount(11);
    const auto redRow = [this](double value) {
        const QImage img = plot->GrabBitmap();
        const int y = axis->PixelFromValue(value);
        return img.pixelColor(plot->FieldRect().center().x(), y) == QColor(Qt::red);
    };
    EXPECT_TRUE(redRow(5));
    EXPECT_TRUE(redRow(-15));
    EXPECT_FALSE(redRow(3.92));
    axis->SetEqualDivisions(true);
    EXPECT_TRUE(redRow(3.92));
    EXPECT_FALSE(redRow(5));
}

TEST_F(AxisFixture, DashedGridsLookAsStrokedLineByLine) {
    // The lines of a dashed grid are laid from one line stroked onto a strip: each must show the
    // dashes of a line stroked on its own, in every style, on both axes, the left one first. The strip
    // is kept from one redraw to the next: another size, style or colour strokes it anew.
    Tsp_Axis* bottom = plot->BottomAxis();
    axis->SetMinMax(-19.6, 19.6);
    axis->SetTicksCount(11);
    bottom->SetMinMax(0, 100);
    bottom->SetTicksCount(11);
    struct Colours {
        QColor left, bottom;
    };
    for (Qt::PenStyle style : {Qt::DotLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine})
        for (QSize size : {QSize(400, 300), QSize(333, 217)})
            for (const Colours& colours : {Colours{Qt::red, Qt::blue}, Colours{Qt::darkGreen, Qt::magenta}}) {
                SCOPED_TRACE(testing::Message()
                             << "style " << style << ", " << size.width() << " x " << size.height() << ", "
                             << colours.left.name().toStdString());
                plot->resize(size);
                TLineAttr grid;
                grid.Style = style;
                grid.Color = colours.left;
                axis->SetGridAttr(grid);
                grid.Color = colours.bottom;
                bottom->SetGridAttr(grid);
                const QImage got = plot->GrabBitmap().convertToFormat(QImage::Format_RGB32);
                const QRect field = plot->FieldRect();
                QImage want(got.size(), QImage::Format_RGB32);
                want.fill(plot->FieldColor());
                {
                    QPainter p(&want);
                    for (const Tsp_Axis* a :
                         {static_cast<const Tsp_Axis*>(axis), static_cast<const Tsp_Axis*>(bottom)}) {
                        p.setPen(QPen(a->GridAttr().Color, 1, style));
                        const Tsp_Axis::Map map = a->Mapping(field);
                        for (double v : a->Ticks().Values) {
                            const double px = std::round(map(v));
                            if (a->IsHorizontal() && px > field.left() && px < field.right())
                                p.drawLine(QPointF(px, field.top()), QPointF(px, field.bottom()));
                            if (!a->IsHorizontal() && px > field.top() && px < field.bottom())
                                p.drawLine(QPointF(field.left(), px), QPointF(field.right(), px));
                        }
                    }
                }
                EXPECT_EQ(got.copy(field), want.copy(field));
            }
}

}  // namespace
