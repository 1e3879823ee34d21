// The two-quantity windows in English mode: every model's own controls (channels, resolutions, ranges, tips)
// speak English.
#include <gtest/gtest.h>

#include "SensorWindowEnglish.h"
#include "TfmD077.h"
#include "TfmKF47.h"
#include "TfmS617.h"
#include "TfmT747.h"
#include "TfmV999.h"

namespace {

class TwoQuantityWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(TwoQuantityWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    // The calibrated windows' common parts these windows take over answer to that family's test.
    const QStringList russian = Except(RussianOnScreen(bench.window), kCalibratedFormParts);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, TwoQuantityWindowEnglish,
                         testing::Values(WindowOf<TfmD077>("D077"), WindowOf<TfmKF47>("KF47"),
                                         WindowOf<TfmS617>("S617"), WindowOf<TfmT747>("T747"),
                                         WindowOf<TfmV999>("V999")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });

}  // namespace
