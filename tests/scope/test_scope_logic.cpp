// The two-channel oscilloscopes' period table, sweep buffers, codes and volts, and the packet
// sensor's start level, without a window.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "FormatFloat.h"
#include "NumberFormat.h"
#include "TfmL147V2.h"
#include "tScopePeriodTable.h"
#include "tScopeVolts.h"
#include "tSweepBuffers.h"

namespace {

// Indexed by the time base cell that PeriodCase holds, because Lookup takes both the cell number
// and its text. A cell past 11 would read beyond the array.
const char* const kTimes[] = {"0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "50", "100", "200", "500"};

// The expected period is in microseconds, and period times samples per division gives the time of
// one division: cell 3 ("1", in ms) on two channels without single mode is 50 × 20 = 1000 µs. With
// one channel at cell 2 the automatic period is 20 with 25 samples, while the single sweep takes
// 10 with 50, the same 500 µs.
struct PeriodCase {
    int cell;
    int channels;
    bool single;
    int period;
    int perDivision;
};

class PeriodTable : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodTable, GivesPeriodAndSamplesPerDivision) {
    const PeriodCase c = GetParam();
    // Both start at 0, which no case expects, so a Lookup that returned true without filling them
    // would still fail.
    int p = 0, n = 0;
    ASSERT_TRUE(
        tScopePeriodTable::Lookup(c.cell, QString::fromLatin1(kTimes[c.cell]), c.channels, c.single, p, n));
    EXPECT_EQ(p, c.period);
    EXPECT_EQ(n, c.perDivision);
}

INSTANTIATE_TEST_SUITE_P(Cases, PeriodTable,
                         ::testing::Values(PeriodCase{0, 2, false, 10, 10}, PeriodCase{0, 1, true, 10, 10},
                                           PeriodCase{1, 2, false, 10, 20}, PeriodCase{2, 2, false, 10, 50},
                                           PeriodCase{2, 1, false, 20, 25}, PeriodCase{2, 1, true, 10, 50},
                                           PeriodCase{3, 2, false, 50, 20}, PeriodCase{3, 2, true, 10, 100},
                                           PeriodCase{3, 1, true, 10, 125}, PeriodCase{4, 1, false, 100, 20},
                                           PeriodCase{5, 2, false, 200, 25}, PeriodCase{6, 0, true, 100, 100},
                                           PeriodCase{8, 2, false, 2000, 25},
                                           PeriodCase{9, 1, true, 1000, 100},
                                           PeriodCase{10, 2, false, 10000, 20},
                                           PeriodCase{11, 1, true, 5000, 100}));

// Ten divisions of 20 samples plus the closing point make 201, so the 200 intervals of 50 µs span
// exactly 10 ms. CHANNELS is a bit mask, 3 for both channels. With no trigger, START_CHANNEL is N
// and no level or direction is sent.
TEST(PeriodTable, BothChannelsOneMillisecondAutomatic) {
    tScopeSetup s;
    s.TimePerCell = 3;
    s.TimePerCellText = QStringLiteral("1");
    tScopePlan plan;
    ASSERT_TRUE(tScopePeriodTable::Plan(s, plan));
    EXPECT_EQ(plan.Commands,
              QStringList({"CHANNELS=3", "FREQ=50", "PACKET_SIZE=201", "START_CHANNEL=N", "HISTORY_SIZE=0"}));
    EXPECT_DOUBLE_EQ((plan.PacketSize - 1) * plan.Period * 0.001, 10.0);
}

// With one channel at this cell the plan takes 20 µs and 25 samples per division: 10 × 25 + 1 =
// 251 points, and start position 3 gives 3 × 25 = 75 samples of history. The text "0,5" must be
// understood with its comma, and a level that is no number falls back to the middle code 2048.
TEST(PeriodTable, ChannelZeroWaitingWithHistory) {
    tScopeSetup s;
    s.Mode = 1;
    s.TimePerCell = 2;
    s.TimePerCellText = QStringLiteral("0,5");
    s.Channel1 = false;
    s.StartPosition = 3;
    s.SignalType = 1;
    s.StartLevel = QStringLiteral("abc");
    tScopePlan plan;
    ASSERT_TRUE(tScopePeriodTable::Plan(s, plan));
    EXPECT_EQ(plan.Commands, QStringList({"CHANNELS=1", "FREQ=20", "PACKET_SIZE=251", "HISTORY_SIZE=75",
                                          "START_CHANNEL=0", "DIRECTION=D", "START_LEVEL=2048"}));
    EXPECT_EQ(plan.StartLevel, QStringLiteral("2048"));
    // The trigger point, where the static marker stands after the stop.
    EXPECT_DOUBLE_EQ(plan.HistorySize * plan.Period * 0.001, 1.5);
}

TEST(PeriodTable, NoTimeBaseSendsNothing) {
    tScopeSetup s;
    s.TimePerCell = -1;
    tScopePlan plan;
    EXPECT_FALSE(tScopePeriodTable::Plan(s, plan));
    EXPECT_TRUE(plan.Commands.isEmpty());
}

// Consecutive values let a test tell from one sample which part of the stream it came from:
// Codes(100, 1000) runs from 1000 to 1099.
std::vector<double> Codes(size_t count, double first = 0) {
    std::vector<double> v(count);
    std::iota(v.begin(), v.end(), first);
    return v;
}

// A sweep needs a whole packet from both active channels. Channel 0 holds 250 codes, but channel 1
// stands at 100 of 101 until one more arrives; then one packet leaves each buffer and 250 - 101 =
// 149 codes wait in channel 0.
TEST(SweepBuffers, PairsWholePacketsAndKeepsTheRest) {
    tSweepBuffers b;
    b.Configure(101, true, true, 10000);
    const auto a = Codes(250), c = Codes(100, 1000);
    b.Append(0, a.data(), a.size());
    b.Append(1, c.data(), c.size());
    EXPECT_EQ(b.Assemble(false), 0u);  // channel 1 lacks its packet
    const auto more = Codes(1, 1100);
    b.Append(1, more.data(), more.size());
    EXPECT_EQ(b.Assemble(false), 1u);
    EXPECT_EQ(b.Sweep(0).front(), 0);
    EXPECT_EQ(b.Sweep(1).back(), 1100);
    EXPECT_EQ(b.Held(0), 149u);
    EXPECT_EQ(b.Held(1), 0u);
}

// Of 35 codes in packets of 10, the running mode uses up three packets and shows the last, codes
// 20 to 29, leaving 5. Single mode takes the first packet and leaves the other 25 untouched.
TEST(SweepBuffers, KeepsOnlyTheLatestOrInSingleModeTheFirst) {
    for (bool single : {false, true}) {
        tSweepBuffers b;
        b.Configure(10, true, false, 10000);
        const auto a = Codes(35);
        b.Append(0, a.data(), a.size());
        EXPECT_EQ(b.Assemble(single), single ? 1u : 3u);
        EXPECT_EQ(b.Sweep(0).front(), single ? 0 : 20);
        EXPECT_EQ(b.Held(0), single ? 25u : 5u);
    }
}

// Append returns how many codes it dropped to stay within the bound. Dropping whole packets keeps
// the two channels paired from packet starts, so the sweep that follows begins at code 100.
TEST(SweepBuffers, SilentChannelBoundsTheOther) {
    tSweepBuffers b;
    b.Configure(100, true, true, 1000);
    const auto a = Codes(950);
    EXPECT_EQ(b.Append(0, a.data(), a.size()), 0u);
    const auto more = Codes(150, 950);
    // 1100 codes: the oldest whole packet goes, the rest still starts on a packet boundary.
    EXPECT_EQ(b.Append(0, more.data(), more.size()), 100u);
    EXPECT_EQ(b.Held(0), 1000u);
    EXPECT_EQ(b.Assemble(false), 0u);
    const auto other = Codes(100);
    b.Append(1, other.data(), other.size());
    EXPECT_EQ(b.Assemble(false), 1u);
    EXPECT_EQ(b.Sweep(0).front(), 100);
}

TEST(SweepBuffers, InactiveChannelKeepsNothing) {
    tSweepBuffers b;
    b.Configure(10, false, true, 100);
    const auto a = Codes(1000);
    b.Append(0, a.data(), a.size());
    EXPECT_EQ(b.Held(0), 0u);
    // At 50 µs the bound of 20000 samples is one second of data. At 5000 µs a second would be just
    // 200 samples, less than a packet, and the bound is two packets, 2 × 1001.
    EXPECT_EQ(tSweepBuffers::BoundFor(201, 50), 20000u);
    EXPECT_EQ(tSweepBuffers::BoundFor(1001, 5000), 2002u);
}

TEST(SweepBuffers, OneChannelAloneKeepsItsLatestPacket) {
    tSweepBuffers b;
    b.Configure(201, true, true, 100000);
    const auto a = Codes(402 + 7);
    b.Append(0, a.data(), a.size());
    EXPECT_EQ(b.AssembleChannel(0), 2u);  // channel 1 holds nothing and is not waited for
    EXPECT_EQ(b.Sweep(0).front(), 201);
    EXPECT_EQ(b.Held(0), 7u);
    EXPECT_EQ(b.AssembleChannel(1), 0u);
}

// The decimal separator is global state, so it is saved and put back for the tests that run
// afterwards.
class DotSeparator : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DecimalSeparator();
        SetDecimalSeparator(u'.');
    }
    void TearDown() override { SetDecimalSeparator(saved_); }
    QChar saved_;
};

// A code is the level's place in the range scaled to 4095 and cut, not rounded: 1.5 V of ±5 V
// gives 6.5 / 10 × 4095 = 2661.75, hence 2661. Levels beyond the range go to its end codes, 0 or
// 4095.
TEST_F(DotSeparator, TriggerLevelsInVolts) {
    // The level's text is rewritten with as many decimals as were typed (its length without a separator).
    struct Case {
        const char* typed;
        double range;
        int code;
        const char* shown;
    };
    const Case cases[] = {
        {"1.5", 5, 2661, "1.5"}, {"-7", 5, 0, "-5.00"}, {"2", 5, 2866, "2.0"}, {"200", 100, 4095, "100.000"}};
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        const int code = tScopeVolts::VoltsToCode(typed.toDouble(), c.range);
        EXPECT_EQ(code, c.code) << c.typed;
        EXPECT_EQ(tScopeVolts::LevelText(typed, tScopeVolts::CodeToVolts(code, c.range)),
                  QString::fromLatin1(c.shown))
            << c.typed;
    }
    EXPECT_EQ(tScopeVolts::VoltsToCode(2.5, 5), 3071);
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0000"), tScopeVolts::CodeToVolts(3071, 5)),
              QStringLiteral("2.4994"));
}

// The eleven lines run from the top down in steps of 409.6 rounded up, so item 1 is 3686.4 made
// 3687, and the index must come back from the rounded position.
TEST(ScopeVolts, ZeroLinesAndTheStretchedRange) {
    const int positions[] = {4096, 3687, 3277, 2868, 2458, 2048, 1639, 1229, 820, 410, 0};
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(tScopeVolts::ZeroLinePosition(k), positions[k]) << k;
        EXPECT_EQ(tScopeVolts::ZeroLineIndex(positions[k]), k) << k;
    }
    // Code 2048 is 0 V: it stands on the zero line wherever that is.
    for (int k : {0, 5, 10})
        EXPECT_DOUBLE_EQ(tScopeVolts::PlotValue(2048, tScopeVolts::ZeroLinePosition(k), false),
                         tScopeVolts::ZeroLinePosition(k));
    // The stretched range multiplies the distance from the zero code by 1024 / 931, and PlotToCode
    // undoes it.
    EXPECT_NEAR(tScopeVolts::PlotValue(2048 + 931, 2048, true), 2048 + 1024, 1e-9);
    EXPECT_NEAR(tScopeVolts::PlotToCode(2048 + 1024, 2048, true), 2048 + 931, 0.01);
    EXPECT_EQ(tScopeVolts::GainCodeOfSensitivity(0), 5);
    EXPECT_EQ(tScopeVolts::GainCodeOfSensitivity(4), 0);
    EXPECT_EQ(tScopeVolts::GainCodeOfSensitivity(5), -1);
}

TEST(PacketStartLevel, CodesAndClamping) {
    struct Case {
        double level;
        int code;
        bool clamped;
        double shown;
    };
    for (const Case c : {Case{0, 2047, false, 0}, Case{0.6, 4095, true, 0.5}, Case{-0.7, 0, true, -0.5},
                         Case{0.5, 4095, false, 0.5}}) {
        bool clamped = false;
        double shown = 0;
        EXPECT_EQ(TfmL147V2::StartLevelCode(c.level, clamped, shown), c.code) << c.level;
        EXPECT_EQ(clamped, c.clamped) << c.level;
        EXPECT_DOUBLE_EQ(shown, c.shown) << c.level;
    }
}

}  // namespace
