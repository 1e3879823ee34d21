// The combined-sensor windows in English mode: every model's own controls (modes, pages, tips) speak English.
#include <gtest/gtest.h>

#include "SensorWindowEnglish.h"
#include "TfmW747.h"
#include "TfmW749.h"
#include "Tsp_XYLine.h"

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

// Started, a combined sensor's lines name its channels in their legends: its own channel names in
// English and the scales as the device gives them, while the legends the lines keep stay as the
// program writes them.
TEST(MultiChannelLegendsEnglish, TheChannelsOwnNamesShowInEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(WindowOf<TfmW747>("W747"));
    auto* w = static_cast<TfmW747*>(bench.window);
    w->Init();
    QApplication::processEvents();
    QStringList shown, kept;
    for (const tMultiSensorInfo& c : w->FChannels) {
        shown << c.Line->ShownLegend();
        kept << c.Line->Legend();
    }
    EXPECT_EQ(shown.join(u'|').toStdString(),
              " Temperature [0 .. 100]| Pressure [0 .. 100]| Acidity (pH) [0 .. 100]| Illuminance [0 .. 100]|"
              " Relative humidity [0 .. 100]");
    EXPECT_EQ(
        kept.join(u'|').toStdString(),
        " Температура [0 .. 100]| Давление [0 .. 100]| Кислотность (pH) [0 .. 100]| Освещенность [0 .. 100]|"
        " Отн. влажность [0 .. 100]");
}

}  // namespace
