// The windows of sensors tuned from the window in English mode: every model's own controls (set-up, light
// colours, power, tips) speak English.
#include <gtest/gtest.h>

#include "SensorWindowEnglish.h"
#include "TfmJ449.h"
#include "TfmR611.h"
#include "TfmR613.h"
#include "TfmR61U.h"
#include "TfmS647.h"
#include "TfmU079.h"

namespace {

class TuningWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(TuningWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    // The calibrated windows' common parts these windows take over answer to that family's test.
    const QStringList russian = Except(RussianOnScreen(bench.window), kCalibratedFormParts);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, TuningWindowEnglish,
                         testing::Values(WindowOf<TfmJ449>("J449"), WindowOf<TfmR611>("R611"),
                                         WindowOf<TfmR613>("R613"), WindowOf<TfmR61U>("R617"),
                                         WindowOf<TfmS647>("S647"), WindowOf<TfmU079>("U079")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });

// The boxes the heater's power and time buttons and the CO2 sensor's tuning button open ask in English.
TEST(TuningBoxesEnglish, TheBoxesTheWindowsButtonsOpenAskInEnglish) {
    EnglishMode english;
    ExpectEnglishBoxes({{WindowOf<TfmJ449>("J449"), "btnPower"},
                        {WindowOf<TfmJ449>("J449"), "btnTime"},
                        {WindowOf<TfmU079>("U079"), "sbCalibrate"}});
}

}  // namespace
