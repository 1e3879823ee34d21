// The oscilloscope windows in English mode: every model's own controls (views, channels, settings, readouts)
// speak English.
#include <gtest/gtest.h>

#include "SensorWindowEnglish.h"
#include "TfmL147V2.h"
#include "TfmL149.h"
#include "TfmL199.h"
#include "TfmV949.h"
#include "TfmY747.h"

namespace {

class ScopeWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(ScopeWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    // The sensitivity lists give the sensor's own ranges with its own unit letters (the Latin B and
    // the Cyrillic В mixed, as the sensor's lists have them).
    const QStringList russian =
        Except(RussianOnScreen(bench.window), {QStringLiteral("cbGain0"), QStringLiteral("cbGain1")});
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, ScopeWindowEnglish,
                         testing::Values(WindowOf<TfmL147V2>("L147"), WindowOf<TfmL149>("L149"),
                                         WindowOf<TfmL199>("L199"), WindowOf<TfmV949>("V949"),
                                         WindowOf<TfmY747>("Y747")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });

}  // namespace
