// The parsers and step lines of the two-state windows, from small byte fixtures.
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <vector>

#include "Tsp_XYLine.h"
#include "tQuadStateStream.h"
#include "tSingleStateStream.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Values = std::vector<double>;
using Points = std::vector<std::pair<double, double>>;

// Collects what a decoder reports through its two callbacks: the error texts, and how often the
// sensor was lost.
struct Notices {
    QStringList errors;
    int lost = 0;
    // Both lambdas capture this, so the object must outlive the Decode call that receives them.
    tStreamDecoder::tNotices Get() {
        return {[this](const QString& t) { errors << t; }, [this] { ++lost; }};
    }
};

Points PointsOf(const Tsp_XYLine& line) {
    Points p;
    for (int i = 0; i < line.Count(); ++i) p.emplace_back(line.X(i), line.Y(i));
    return p;
}

// Times are compared with a tolerance because they come from floating-point steps, states exactly
// because they are plain 0 or 1.
void ExpectPoints(const Tsp_XYLine& line, const Points& want) {
    const Points got = PointsOf(line);
    // A size mismatch ends this helper here, before the loop could index past the shorter list;
    // the calling test goes on to its next case.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-12) << "point " << i;
        EXPECT_EQ(got[i].second, want[i].second) << "point " << i;
    }
}

TEST(SingleStateStream, Decode) {
    struct Case {
        const char* what;
        int period;
        Bytes bytes;
        Values values;
        QStringList errors;
        int lost;
    };
    // A byte carries three samples at 100 and 200 us, but one, in bit 4, at 500 and 1000 us. 0x5C
    // has bits 6, 5, 4 = 1, 0, 1, giving three values at 100 us and just the last 1 at 500 us. In
    // the control case 0xF6 counts one loss and decoding goes on to 0x0C, while 0xF7 ends it, so
    // the final 0x1C adds nothing.
    const Case cases[] = {
        {"three samples at 100 us, bit 6 first", 100, {0x5C}, {1, 0, 1}, {}, 0},
        {"three samples at 200 us", 200, {0x6C, 0x1C}, {1, 1, 0, 0, 0, 1}, {}, 0},
        {"one sample at 500 us", 500, {0x5C, 0x2C}, {1, 0}, {}, 0},
        {"0xFC to 0xFF are states", 1000, {0xFC, 0xEF}, {1, 0}, {}, 0},
        {"empty read, lost, end", 1000, {0x1C, 0xF4, 0xF6, 0x0C, 0xF7, 0x1C}, {1, 0}, {}, 1},
        {"unknown bytes are logged and skipped",
         1000,
         {0x00, 0x1C, 0xF5},
         {1},
         {"Binary parser error: Unknown data symbol (0x00).",
          "Binary parser error: Unknown data symbol (0xF5)."},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Notices n;
        Values got;
        tSingleStateStream::Decode(c.bytes.data(), c.bytes.size(), c.period, got, n.Get());
        EXPECT_EQ(got, c.values);
        EXPECT_EQ(n.errors, c.errors);
        EXPECT_EQ(n.lost, c.lost);
    }
}

TEST(QuadStateStream, Decode) {
    struct Case {
        const char* what;
        bool cooperative;
        Bytes bytes;
        std::array<Values, 4> values;
    };
    // Bit 7 picks the channel pair, bit 4 feeds its first channel and bit 5 its second. 0x9C has
    // bits 7 and 4 set and bit 5 clear, so channel 2 gets 1 and channel 3 gets 0.
    const Case cases[] = {
        {"bits 4 and 5 without bit 7: channels 0 and 1", false, {0x3C}, {{{1}, {1}, {}, {}}}},
        {"bit 7 with bit 4: channel 2 on, 3 off", false, {0x9C}, {{{}, {}, {1}, {0}}}},
        {"bit 6 picks nothing", false, {0x4C, 0xCC}, {{{0}, {0}, {0}, {0}}}},
        {"0xF7 mid-block drops the rest", false, {0x1C, 0xF7, 0x3C, 0x9C}, {{{1}, {0}, {}, {}}}},
        {"cooperative: bit 4 on channel 0 alone", true, {0x3C, 0xAC, 0x9C}, {{{1, 0, 1}, {}, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tQuadStateStream::tValues got;
        tQuadStateStream::Decode(c.bytes.data(), c.bytes.size(), c.cooperative, got, {});
        for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(got[ch], c.values[ch]) << "channel " << ch;
    }
    Notices n;
    tQuadStateStream::tValues got;
    // One loss and one error from three bytes show that 0xF4 raises neither notice.
    const Bytes control = {0xF4, 0xF6, 0x10};
    tQuadStateStream::Decode(control.data(), control.size(), false, got, n.Get());
    EXPECT_EQ(n.lost, 1);
    EXPECT_EQ(n.errors, QStringList({"Binary parser error: Unknown data symbol (0x10)."}));
}

TEST(SingleStateStream, StepLine) {
    const double dt = 0.5;
    struct Case {
        const char* what;
        std::vector<Values> blocks;
        Points points;
    };
    // The line holds two points per run of equal samples, its start and its moving end. For 1, 1,
    // 0 the end moves to dt, then the change adds (dt, 0) and (2 * dt, 0), so the edge stands at
    // the time of the last old sample.
    const Case cases[] = {
        {"first sample: two points at 0", {{1}}, {{0, 1}, {0, 1}}},
        {"second equal sample moves the second point", {{1, 1}}, {{0, 1}, {dt, 1}}},
        {"1, 1, 0", {{1, 1, 0}}, {{0, 1}, {dt, 1}, {dt, 0}, {2 * dt, 0}}},
        {"a run across blocks", {{0}, {0, 0}, {0, 1}}, {{0, 0}, {3 * dt, 0}, {3 * dt, 1}, {4 * dt, 1}}},
        {"a constant state adds no points", {Values(1000, 1.0)}, {{0, 1}, {999 * dt, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tsp_XYLine line(nullptr);
        // The blocks go into one line, so a run continues from the points already stored there.
        for (const Values& b : c.blocks) tSingleStateStream::Store(&line, b, dt);
        ExpectPoints(line, c.points);
    }
    // The time of the last point before the final value, NaN while the line was empty then.
    Tsp_XYLine line(nullptr);
    EXPECT_TRUE(std::isnan(tSingleStateStream::Store(&line, {1}, dt)));
    // The line already ends at 0; the two equal samples move that end to 2 * dt, and this is
    // returned although the final 0 extends the line to 3 * dt.
    EXPECT_EQ(tSingleStateStream::Store(&line, {1, 1, 0}, dt), 2 * dt);
}

TEST(SingleStateStream, EdgesAreSeenBeforeTheyAreStored) {
    Tsp_XYLine line(nullptr);
    std::vector<std::vector<double>> edges;
    std::vector<double> times;
    // The last callback argument is the time where the ending run began, so x - before is its
    // length: 3 - 0 for the high. Had the fall's points been stored first, the next-to-last point
    // would already lie at 3.
    tSingleStateStream::Store(
        &line, {0, 1, 1, 1, 0}, 1.0,
        [&](double state, double v, double x, double before) {
            edges.push_back({state, v, x, before});
        },
        [&](double t) { times.push_back(t); });
    // The rise is drawn at 0, where the low ended; the fall at 3, three samples after the high's own
    // point at 0.
    EXPECT_EQ(edges, (std::vector<std::vector<double>>{{0, 1, 0, 0}, {1, 0, 3, 0}}));
    EXPECT_EQ(times, (std::vector<double>{0, 1, 2, 3, 4}));
}

TEST(QuadStateStream, StepLine) {
    const double dt = 0.25;
    struct Case {
        const char* what;
        Values values;
        Points points;
    };
    // Unlike the single-state line, the first sample gives one point, not two. In 0, 1, 1 the
    // second sample therefore adds just (dt, 1), which the third moves to 2 * dt, leaving a slope
    // from (0, 0). With 0, 0, 1 the run already has its end point, so the change draws a vertical
    // edge at dt.
    const Case cases[] = {
        {"0, 1, 1: the first change is a slope", {0, 1, 1}, {{0, 0}, {2 * dt, 1}}},
        {"0, 0, 1: a vertical edge", {0, 0, 1}, {{0, 0}, {dt, 0}, {dt, 1}, {2 * dt, 1}}},
        {"a constant state adds no points", Values(500, 0.0), {{0, 0}, {499 * dt, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tsp_XYLine line(nullptr);
        tQuadStateStream::Store(&line, c.values, dt);
        ExpectPoints(line, c.points);
    }
}

}  // namespace
