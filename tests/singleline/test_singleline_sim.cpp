// The single-line, sub-channel and rig windows against their simulated sensors behind a hub, through
// the main window's relay: start-up, the range lists, sub-channels and captions the sensors report,
// and the choices reaching the sensor.
#include <gtest/gtest.h>

#include <QComboBox>
#include <algorithm>

#include "TfmF749.h"
#include "TfmG072.h"
#include "TfmG079.h"
#include "TfmKF49.h"
#include "TfmV610.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "TwoQuantityTestSupport.h"

namespace {

// Compares whole commands, so RANGE=2 is not found in a longer command that begins the same way.
// It says nothing about when the command was sent; where the order matters, the tests look at the
// front or the back of the list.
bool Has(const std::vector<std::string>& list, const std::string& command) {
    return std::find(list.begin(), list.end(), command) != list.end();
}

}  // namespace

// No options are given to the simulated sensor, so the list holds its default ranges. The window
// itself picks the third during Init and sends RANGE=2, and the limit of 180000 follows from that.
TEST(SingleLineSim, G072ListsItsRangesAndIsSetToTheThird) {
    SimTwoQuantityWindow<TfmG072> s(QStringLiteral("G072"), "");
    s.window->Init();
    const QComboBox* box = s.window->cbRange;
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(2), QStringLiteral("0..180000"));
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_TRUE(Has(s.Commands(), "RANGE=2"));
    EXPECT_DOUBLE_EQ(s.window->FMaxY, 180000);
    EXPECT_TRUE(s.answers.Texts().isEmpty());
}

// The start range, index 1, gives the limits -5..50. Choosing index 2 must then replace both of
// them with 0..500, and the new maximum must reach the plot's axis as well as the window's fields.
TEST(SingleLineSim, G079TakesTheSensorsRangeAndLimitsOfAChoice) {
    SimTwoQuantityWindow<TfmG079> s(QStringLiteral("G079"), "ranges = 0:10, -5:50, 0:500\nstart_range = 1\n");
    s.window->Init();
    ASSERT_EQ(s.window->cbRange->count(), 3);
    EXPECT_EQ(s.window->cbRange->itemText(1), QStringLiteral("-5..50"));
    EXPECT_EQ(s.window->cbRange->currentIndex(), 1);
    EXPECT_DOUBLE_EQ(s.window->FMinY, -5);
    EXPECT_DOUBLE_EQ(s.window->FMaxY, 50);
    s.window->cbRange->setCurrentIndex(2);
    s.window->cbRangeChange();
    EXPECT_TRUE(Has(s.Commands(), "RANGE=2"));
    EXPECT_DOUBLE_EQ(s.window->FMinY, 0);
    EXPECT_DOUBLE_EQ(s.window->Plot0->LeftAxis()->Max(), 500);
}

// The sub-channels span -10..50 and 0..120, so the common axis takes its minimum from the first
// and its maximum from the second: -10..120.
TEST(SingleLineSim, F749SpansBothSubChannelsAndEndsOnTheSecond) {
    SimTwoQuantityWindow<TfmF749> s(
        QStringLiteral("F749"), "min_value = -10\nmax_value = 50\nch1.min_value = 0\nch1.max_value = 120\n");
    s.window->Init();
    EXPECT_EQ(s.window->cbChannel->currentIndex(), 1);
    EXPECT_DOUBLE_EQ(s.window->FMinY, -10);
    EXPECT_DOUBLE_EQ(s.window->FMaxY, 120);
    EXPECT_TRUE(s.answers.Texts().isEmpty());
    // Choosing the first sub-channel selects it in the sensor.
    const size_t before = s.Commands().size();
    s.window->cbChannel->setCurrentIndex(0);
    s.window->cbChannelChange();
    // Looks only at what was sent after the choice. The start-up has already sent SUBCHANNEL=0
    // once, so a search through the whole list would succeed even if the choice sent nothing.
    const std::vector<std::string> sent = s.CommandsFrom(before);
    ASSERT_FALSE(sent.empty());
    // The selection has to come first, because the questions after it are answered for whichever
    // sub-channel the sensor has selected.
    EXPECT_EQ(sent.front(), "SUBCHANNEL=0");
    EXPECT_EQ(s.window->FSubChannel, 0);
}

// Item 0 of the box is the D kind and item 1 the A kind. The options set A on the second
// sub-channel alone, so going back to the first must turn the box to 0.
TEST(SingleLineSim, V610KeepsAVoltageKindPerSubChannel) {
    SimTwoQuantityWindow<TfmV610> s(QStringLiteral("V610"), "ch1.voltage = A\n");
    s.window->Init();
    // The device ends on the second sub-channel, which measures alternating voltage.
    EXPECT_EQ(s.window->cbVoltage->currentIndex(), 1);
    s.window->cbChannel->setCurrentIndex(0);
    s.window->cbChannelChange();
    EXPECT_EQ(s.window->cbVoltage->currentIndex(), 0);
    s.window->cbVoltage->setCurrentIndex(1);
    s.window->cbVoltageChange(s.window->cbVoltage);
    EXPECT_TRUE(Has(s.Commands(), "VOLTAGE=A"));
    // Moving the box without calling its handler leaves the sensor on A. The box can return to 1
    // only if the channel change asks the sensor again.
    s.window->cbVoltage->setCurrentIndex(0);
    s.window->cbChannelChange();  // reads the kind back from the sensor
    EXPECT_EQ(s.window->cbVoltage->currentIndex(), 1);
}

TEST(SingleLineSim, KF49NamesItsPagesAndSetsTheForceRange) {
    SimTwoQuantityWindow<TfmKF49> s(QStringLiteral("KF49"),
                                    "caption = F\nunits = Н\nch1.caption = L\nch1.units = мм\n"
                                    "ch1.min_value = 0\nch1.max_value = 40\n");
    s.window->Init();
    EXPECT_EQ(s.window->cbChannel->currentIndex(), 1);
    EXPECT_EQ(s.window->cbView->itemText(0), QStringLiteral("F(L)"));
    EXPECT_EQ(s.window->cbView->itemText(1), QStringLiteral("F(t);L(t)"));
    EXPECT_EQ(s.window->PlotX->LeftAxis()->Caption(), QStringLiteral("L, мм"));
    // FMax2 is the upper limit of the displacement, while FMaxY below belongs to the force. Each
    // channel keeps its own limits whichever one is selected.
    EXPECT_DOUBLE_EQ(s.window->FMax2, 40);
    // The force range came with the sensor's first range: to 1500.
    EXPECT_EQ(s.window->cbRange->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(s.window->FMaxY, 1500);
    s.window->cbChannel->setCurrentIndex(0);
    s.window->cbChannelChange();
    // Ranges belong to the force channel, so the box has to appear again when that channel is
    // chosen.
    EXPECT_FALSE(s.window->cbRange->isHidden());
    s.window->cbRange->setCurrentIndex(1);
    s.window->cbRangeChange();
    EXPECT_TRUE(Has(s.Commands(), "RANGE=1"));
    EXPECT_DOUBLE_EQ(s.window->FMaxY, 5000);
    s.window->sbBalanceClick();
    EXPECT_EQ(s.Commands().back(), "BALANCE");
    EXPECT_TRUE(s.answers.Texts().isEmpty());
}
