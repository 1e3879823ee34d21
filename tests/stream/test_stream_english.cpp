// The streaming windows in English mode: every model's own controls (modes, units, drive, tips) speak
// English.
#include <gtest/gtest.h>

#include "SensorWindowEnglish.h"
#include "TfmF727.h"
#include "TfmF729.h"
#include "TfmG947.h"
#include "TfmL747.h"
#include "TfmQ947.h"
#include "TfmS947.h"

namespace {

// Empty on purpose: it only names the suite and carries the window case as parameter.
class StreamWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(StreamWindowEnglish, ItsOwnControlsSpeakEnglish) {
    // Constructed before the bench and destroyed after it, so the mode object outlives the window.
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    const QStringList russian = RussianOnScreen(bench.window);
    // On failure the leftover Russian texts are printed one per line.
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, StreamWindowEnglish,
                         testing::Values(WindowOf<TfmF727>("F727"), WindowOf<TfmF729>("F729"),
                                         WindowOf<TfmG947>("G947"), WindowOf<TfmL747>("L747"),
                                         WindowOf<TfmQ947>("Q947"), WindowOf<TfmS947>("S947")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             // Ends the test name with the model, as in
                             // ItsOwnControlsSpeakEnglish/F727, instead of an index; GoogleTest
                             // requires these suffixes to be unique.
                             return std::string(info.param.model);
                         });

// The syringe pump's diameter box asks in English.
TEST(StreamBoxesEnglish, TheDiameterBoxAsksInEnglish) {
    // A named object lasts to the end of the test, past the call below.
    EnglishMode english;
    ExpectEnglishBoxes({{WindowOf<TfmL747>("L747"), "ToolButton4"}});
}

}  // namespace
