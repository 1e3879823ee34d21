// The two-quantity windows' commands against simulated sensors through the main window's relay: the
// start-up sequence per channel, the mode reply from either channel, range answers on either page,
// the readiness question, the pressure sensor's own sequence, and captions from the sensor.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QStackedWidget>
#include <QToolButton>

#include "TfmS617.h"
#include "TfmT747.h"
#include "TfmV999.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "TwoQuantityTestSupport.h"

namespace {

// The two channels differ in both range and mode, so an answer filed under the wrong channel shows
// as a wrong number: quantity 1 runs 0 to 100 in mode S, quantity 2 runs 10 to 80 in mode A.
const std::string kVolume =
    "min_value = 0\nmax_value = 100\nch1.min_value = 10\nch1.max_value = 80\nmode = S\nch1.mode = A\n";

using Commands = std::vector<std::string>;

}  // namespace

// The sensor answers a range question for the channel selected last, so the order of the commands
// decides which quantity gets the limits. That is why the whole list is compared in order, and why
// the last SRC_CHANNEL leaves both sensor and window on channel 1.
TEST(TwoQuantitySim, InitAsksEachChannelAndLeavesTheSensorOnChannelOne) {
    SimTwoQuantityWindow<TfmS617> s(QStringLiteral("S697"), kVolume);
    s.window->Init();
    const Commands all = s.Commands();
    // The comparison starts at ADC_REF, so commands sent before it do not count.
    const auto at = std::find(all.begin(), all.end(), "ADC_REF");
    ASSERT_NE(at, all.end());
    const Commands expected = {"ADC_REF", "ADC_DROP",
                               // channel 0, and the mode reply's re-asking from channel 0
                               "SRC_CHANNEL=0", "MODE=?", "SRC_CHANNEL=1", "MIN_VALUE=?", "MAX_VALUE=?",
                               "SRC_CHANNEL=0", "MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?",
                               "FREQ=?", "MIN_VALUE=?", "MAX_VALUE=?", "TABLE=?",
                               // channel 1, the mode reply now from channel 1
                               "SRC_CHANNEL=1", "MODE=?", "SRC_CHANNEL=0", "MIN_VALUE=?", "MAX_VALUE=?",
                               "SRC_CHANNEL=1", "MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?",
                               "FREQ=?", "MIN_VALUE=?", "MAX_VALUE=?", "TABLE=?"};
    EXPECT_EQ(Commands(at, all.end()), expected);
    EXPECT_EQ(s.window->FSrcChannel, 1);
    EXPECT_EQ(s.window->cbChannel->currentText(), QStringLiteral("Температура"));
    EXPECT_EQ(s.window->cbInterpol->currentIndex(), 2);  // channel 1 answered "A"
    EXPECT_DOUBLE_EQ(s.window->FMinY, 0);
    EXPECT_DOUBLE_EQ(s.window->FMaxY, 100);
    EXPECT_DOUBLE_EQ(s.window->FMin2, 10);
    EXPECT_DOUBLE_EQ(s.window->FMax2, 80);
    // The time page, shown first, stays in front; the XY page and the lower plot got the ranges.
    EXPECT_EQ(s.window->Page(), 1);
    // Quantity 2 is drawn in two places, along the bottom of the XY plot and up the left of the
    // lower time plot, so one answered range has to reach both axes. Quantity 1's 0 to 100 goes to
    // the left axis of the upper plot.
    EXPECT_DOUBLE_EQ(s.window->PlotFX->BottomAxis()->Min(), 10);
    EXPECT_DOUBLE_EQ(s.window->PlotFX->BottomAxis()->Max(), 80);
    EXPECT_DOUBLE_EQ(s.window->PlotX->LeftAxis()->Max(), 80);
    EXPECT_DOUBLE_EQ(s.window->PlotF->LeftAxis()->Max(), 100);
    // The four-model family shows its zero button except on S617.
    EXPECT_FALSE(s.window->sbZero->isHidden());
}

// The reply to MODE=? makes the window visit the other channel first and come back. From channel 0
// it selects 1, asks its limits, selects 0 and asks again; the frequency questions then go to the
// channel that was current before.
TEST(TwoQuantitySim, TheModeReplyAsksBothRangesTheCurrentChannelLast) {
    const struct {
        int channel;
        Commands expected;
    } cases[] = {
        {0,
         {"MODE=?", "SRC_CHANNEL=1", "MIN_VALUE=?", "MAX_VALUE=?", "SRC_CHANNEL=0", "MIN_VALUE=?",
          "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"}},
        {1,
         {"MODE=?", "SRC_CHANNEL=0", "MIN_VALUE=?", "MAX_VALUE=?", "SRC_CHANNEL=1", "MIN_VALUE=?",
          "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"}},
    };
    for (const auto& c : cases) {
        SimTwoQuantityWindow<TfmS617> s(QStringLiteral("S617"), kVolume);
        s.window->cbChannel->setCurrentIndex(c.channel);
        s.window->cbChannelChange();
        const size_t before = s.Commands().size();
        s.window->SendCommand(QStringLiteral("MODE=?"), 1);
        EXPECT_EQ(s.CommandsFrom(before), c.expected) << c.channel;
        EXPECT_EQ(s.window->FSrcChannel, c.channel);
        EXPECT_DOUBLE_EQ(s.window->FMax2, 80);
        EXPECT_DOUBLE_EQ(s.window->FMaxY, 100);
    }
}

// A single minimum for channel 1 must put 10 into FMin2, the XY plot's bottom axis and the lower
// plot's left axis without bringing the XY page forward. SRC_CHANNEL=1 goes first, otherwise the
// sensor would answer channel 0's minimum, 0.
TEST(TwoQuantitySim, ARangeAnswerWhileTheTimePageShowsLeavesItInFront) {
    SimTwoQuantityWindow<TfmS617> s(QStringLiteral("S697"), kVolume);
    ASSERT_EQ(s.window->Page(), 1);
    const double timeMax = s.window->PlotX->BottomAxis()->Max();
    s.window->SendCommand(QStringLiteral("SRC_CHANNEL=1"), 0);
    s.window->SendCommand(QStringLiteral("MIN_VALUE=?"), 39);
    EXPECT_EQ(s.window->Page(), 1);
    EXPECT_EQ(s.window->nbTag, 0);
    EXPECT_DOUBLE_EQ(s.window->FMin2, 10);
    EXPECT_DOUBLE_EQ(s.window->PlotFX->BottomAxis()->Min(), 10);
    EXPECT_DOUBLE_EQ(s.window->PlotX->LeftAxis()->Min(), 10);
    // The time axes keep their limits.
    EXPECT_DOUBLE_EQ(s.window->PlotX->BottomAxis()->Max(), timeMax);
}

TEST(TwoQuantitySim, TheReadinessQuestion) {
    const struct {
        const char* keys;
        std::vector<bool> answers;  // IsReadyToStart, asked in turn
    } cases[] = {
        {"", {true}},
        {"not_ready = 2\n", {false, false, true}},
        {"ready = reject\n", {false, false}},
    };
    for (const auto& c : cases) {
        // Each case has its own window and sensor, because the refusals are counted: with
        // not_ready = 2 the first two questions get a no and the third a yes, while ready = reject
        // refuses both times.
        SimTwoQuantityWindow<TfmS617> s(QStringLiteral("S697"), c.keys);
        std::vector<bool> got;
        for (size_t i = 0; i < c.answers.size(); ++i) got.push_back(s.window->IsReadyToStart());
        EXPECT_EQ(got, c.answers) << c.keys;
        EXPECT_GE(s.window->FReady, 0);
    }
    // A window whose channel has no device gets no answer and is not ready at once.
    SimTwoQuantityWindow<TfmS617> s(QStringLiteral("S697"), "");
    s.window->Tag = 7;
    EXPECT_FALSE(s.window->IsReadyToStart());
    EXPECT_EQ(s.window->FReady, 0);
}

// This window selects its quantities with SUBCHANNEL instead of SRC_CHANNEL and asks neither MODE
// nor FREQ. The limits are asked right after their own SUBCHANNEL, so the sensor again rests on
// channel 1.
TEST(TwoQuantitySim, ThePressureSensorsOwnSequence) {
    SimTwoQuantityWindow<TfmT747> s(QStringLiteral("T747"),
                                    "min_value = 50\nmax_value = 150\nch1.min_value = -55\n"
                                    "ch1.max_value = 120\nds_mode = 1\n");
    s.window->Init();
    const Commands all = s.Commands();
    const auto at = std::find(all.begin(), all.end(), "ADC_REF");
    ASSERT_NE(at, all.end());
    EXPECT_EQ(Commands(at, all.end()),
              (Commands{"ADC_REF", "ADC_DROP", "TABLE=?", "DS_MODE=?", "SUBCHANNEL=?", "SUBCHANNEL=0",
                        "MIN_VALUE=?", "MAX_VALUE=?", "SUBCHANNEL=1", "MIN_VALUE=?", "MAX_VALUE=?"}));
    EXPECT_EQ(s.window->cbBits->currentIndex(), 1);
    EXPECT_TRUE(s.window->cbInterpol->isHidden());
    EXPECT_EQ(s.window->FSrcChannel, 1);
    EXPECT_DOUBLE_EQ(s.window->FMinY, 50);
    EXPECT_DOUBLE_EQ(s.window->FMin2, -55);
    EXPECT_DOUBLE_EQ(s.window->FMax2, 120);
    s.window->cbBits->setCurrentIndex(2);
    s.window->cbBitsChange();
    // The sensor started with ds_mode = 1, which put the box on 1. Asking again after the change
    // shows whether the new resolution arrived: had it not been sent, the answer would move the
    // box back from 2 to 1.
    s.window->SendCommand(QStringLiteral("DS_MODE=?"), 1);
    EXPECT_EQ(s.Commands().back(), "DS_MODE=?");
    EXPECT_EQ(s.window->cbBits->currentIndex(), 2);
}

TEST(TwoQuantitySim, TheCurrentVoltageWindowTakesCaptionsAndGainsFromTheSensor) {
    SimTwoQuantityWindow<TfmV999> s(QStringLiteral("V999"),
                                    "caption = I\nunits = мкА\nch1.caption = U\nch1.units = В\n"
                                    "ch0.gain = 1\nch1.gain = 3\nmin_value = -3\nmax_value = 3\n"
                                    "ch1.min_value = -10\nch1.max_value = 10\n");
    s.window->Init();
    EXPECT_EQ(s.window->PlotF->LeftAxis()->Caption(), QStringLiteral("I, мкА"));
    EXPECT_EQ(s.window->PlotX->LeftAxis()->Caption(), QStringLiteral("U, В"));
    EXPECT_EQ(s.window->PlotFX->LeftAxis()->Caption(), QStringLiteral("I, мкА"));
    EXPECT_EQ(s.window->PlotFX->BottomAxis()->Caption(), QStringLiteral("U, В"));
    EXPECT_EQ(TfmV999_Params::ItemIndex(s.window->FParams->rgbCh0), 1);
    EXPECT_EQ(TfmV999_Params::ItemIndex(s.window->FParams->rgbCh1), 3);
    const Commands all = s.Commands();
    // GAIN=? and UNITS=? are searched from the point where channel 1 is selected, since the same
    // questions sent for channel 0 would prove nothing about channel 1.
    const auto at = std::find(all.begin(), all.end(), "SUB_CHANNEL=1");
    ASSERT_NE(at, all.end());
    EXPECT_NE(std::find(at, all.end(), "GAIN=?"), all.end());
    EXPECT_NE(std::find(at, all.end(), "UNITS=?"), all.end());
}
