/*
 * Checks the area between a chart's line and the axis Y = 0: its sum and legend, the strokes that
 * hatch it, and the stroke count read from a key. AreaOf derives the interval from the same points
 * it hands to tLineArea, so the two cannot disagree. A segment counts, for sum and hatch alike,
 * when both its ends lie within the interval.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "tChartInterval.h"
#include "tLineArea.h"

namespace {

using Points = std::vector<QPointF>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A marker left out does not limit the interval on its side.
tLineArea AreaOf(const Points& points, std::optional<double> begin = std::nullopt,
                 std::optional<double> end = std::nullopt, int strokes = 5) {
    return tLineArea(points, tChartInterval::Of(points, begin, end), strokes);
}

}  // namespace

// Each segment adds its width times the mean of its ordinates: the first row gives 1·(0+2)/2 + 1·2
// = 3. The width counts as positive even when X runs backwards, while ordinates below zero lower
// the sum.
TEST(LineArea, TrapezoidsOfTheSegmentsWithinTheInterval) {
    struct Case {
        const char* what;
        Points points;
        std::optional<double> begin, end;
        double sum;
        const char* legend;
    } cases[] = {
        {"markers hidden", {{0, 0}, {1, 2}, {2, 2}}, {}, {}, 3, "Площадь = 3.00"},
        {"a segment running backwards", {{2, 1}, {1, 3}}, {}, {}, 2, "Площадь = 2.00"},
        {"ordinates below zero", {{0, -2}, {1, -2}, {2, 2}}, {}, {}, -2, "Площадь = -2.00"},
        {"a segment crossing a marker is left out",
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}},
         0.5,
         3.0,
         2,
         "Площадь = 2.00"},
        {"markers swapped", {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 3.0, 0.5, 2, "Площадь = 2.00"},
        {"no segment counted", {{0, 1}, {1, 1}}, 0.2, 0.8, 0, "Площадь = 0"},
        // Points out of order: a segment whose ends both lie outside never counts.
        {"both ends outside", {{5, 1}, {1, 1}, {2, 1}}, 2.0, 4.0, 0, "Площадь = 0"},
        // Points that are no finite number are left out; their neighbours make one segment.
        {"a point of no number", {{0, 2}, {1, kNaN}, {2, 2}}, {}, {}, 4, "Площадь = 4.00"},
        {"an abscissa of no number and an infinity",
         {{kNaN, 1}, {0, 1}, {1, kInf}, {3, 1}, {-kInf, 5}},
         {},
         {},
         3,
         "Площадь = 3.00"},
        {"one finite point", {{kNaN, kNaN}, {1, 2}, {2, kNaN}}, {}, {}, 0, "Площадь = 0"},
    };
    for (const Case& c : cases) {
        const tLineArea area = AreaOf(c.points, c.begin, c.end);
        EXPECT_DOUBLE_EQ(area.Sum(), c.sum) << c.what;
        EXPECT_EQ(area.Legend(), QString::fromUtf8(c.legend)) << c.what;
    }
}

// The hatch is a flat list of point pairs, a point on the line and its foot at Y = 0. Two segments
// with 5 + 1 strokes of 2 points make 24.
TEST(LineArea, HatchOfEverySegment) {
    const Points points{{0, 0}, {1, 2}, {2, 2}};
    EXPECT_EQ(AreaOf(points).Hatch().size(), 24u);  // 2 segments of 5 strokes and a closing one
    // One stroke: at the segment's start, then the closing one at its end.
    const Points below{{0, -2}, {2, -4}};
    EXPECT_EQ(AreaOf(below, {}, {}, 1).Hatch(), (std::vector<QPointF>{{0, -2}, {0, 0}, {2, -4}, {2, 0}}));
    const auto two = AreaOf(below, {}, {}, 2).Hatch();
    // Two strokes split the segment in halves; at X = 1 the line is interpolated to -3.
    EXPECT_EQ(two, (std::vector<QPointF>{{0, -2}, {0, 0}, {1, -3}, {1, 0}, {2, -4}, {2, 0}}));
    EXPECT_TRUE(AreaOf(points, 0.2, 0.8).Hatch().empty());
    // A single finite point is left, which makes no segment.
    EXPECT_TRUE(AreaOf({{0, kNaN}, {1, 2}}).Hatch().empty());
    const tLineArea gap = AreaOf({{0, 0}, {1, kNaN}, {2, 2}});
    for (const QPointF& p : gap.Hatch())
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

// Text that is no number, or a number below 1, falls back to 5 strokes.
TEST(LineArea, StrokesPerSegmentFromTheKey) {
    struct Case {
        const char* text;
        int strokes;
    } cases[] = {{"", 5}, {"0", 5}, {"-1", 5}, {"x", 5}, {"1", 1}, {"8", 8}};
    for (const Case& c : cases)
        EXPECT_EQ(tLineArea::StrokesOf(QString::fromLatin1(c.text)), c.strokes) << c.text;
}
