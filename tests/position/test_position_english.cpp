// The position, photometer, acceleration and air-quality windows in English mode: every model's own controls
// (buttons, lists, tips) speak English.
#include <gtest/gtest.h>

#include "SensorWindowEnglish.h"
#include "TfmL947.h"
#include "TfmR140.h"
#include "TfmR564.h"
#include "TfmU076.h"

namespace {

class PositionWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(PositionWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    const QStringList russian = RussianOnScreen(bench.window);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, PositionWindowEnglish,
                         testing::Values(WindowOf<TfmL947>("L947"), WindowOf<TfmR140>("R140"),
                                         WindowOf<TfmR564>("R564"), WindowOf<TfmU076>("U076")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });

}  // namespace
