// The two-channel oscilloscope's period table and its sweep buffers, without a window.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tScopePeriodTable.h"
#include "tSweepBuffers.h"

namespace {

const char* const kTimes[] = {"0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "50", "100"};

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
                                           PeriodCase{9, 1, true, 1000, 100}));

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

std::vector<double> Codes(size_t count, double first = 0) {
    std::vector<double> v(count);
    std::iota(v.begin(), v.end(), first);
    return v;
}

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
    EXPECT_EQ(tSweepBuffers::BoundFor(201, 50), 20000u);
    EXPECT_EQ(tSweepBuffers::BoundFor(1001, 5000), 2002u);
}

}  // namespace
