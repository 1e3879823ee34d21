// The combined-sensor windows in English mode: every model's own controls (modes, pages, tips) speak English.
#include <gtest/gtest.h>

#include "SensorWindowEnglish.h"
#include "TfmW747.h"
#include "TfmW749.h"

namespace {

class MultiChannelWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(MultiChannelWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    // The channels' list and switches name the sensors the combined sensor holds, as a hub's
    // devices name theirs, and those names head the channels' columns in tables and exports; the
    // calibrated windows' common parts answer to that family's test.
    const QStringList russian =
        Except(RussianOnScreen(bench.window),
               kCalibratedFormParts + QStringList{QStringLiteral("cbChannel"), QStringLiteral("chList")});
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, MultiChannelWindowEnglish,
                         testing::Values(WindowOf<TfmW747>("W747"), WindowOf<TfmW749>("W749")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });

}  // namespace
