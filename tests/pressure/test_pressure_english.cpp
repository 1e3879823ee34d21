// The pressure, flow and rate windows in English mode: every model's own controls (ranges, tools, intervals)
// speak English.
#include <gtest/gtest.h>

#include "ActionList.h"
#include "SensorWindowEnglish.h"
#include "TfmD047.h"
#include "TfmD147.h"
#include "TfmD149.h"
#include "TfmD941.h"
#include "TfmD947.h"
#include "TfmF647.h"
#include "TfmL647.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"

namespace {

class PressureWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(PressureWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    // The calibrated windows' common parts these windows take over answer to that family's test.
    const QStringList russian = Except(RussianOnScreen(bench.window), kCalibratedFormParts);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, PressureWindowEnglish,
                         testing::Values(WindowOf<TfmD047>("D047"), WindowOf<TfmD147>("D147"),
                                         WindowOf<TfmD149>("D149"), WindowOf<TfmD941>("D941"),
                                         WindowOf<TfmD947>("D947"), WindowOf<TfmF647>("F647"),
                                         WindowOf<TfmL647>("L647")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });

// The rate window's interval box and the exponent's message over an empty plot speak English.
TEST(PressureBoxesEnglish, TheBoxesTheWindowsButtonsOpenSpeakEnglish) {
    EnglishMode english;
    ExpectEnglishBoxes({{WindowOf<TfmF647>("F647"), "sbAVG"}, {WindowOf<TfmD947>("D947"), "tlbCalcButton"}});
}

// The flow window's area between the markers, worked out in English mode: its legend shows the
// program's word in English and the number as worked out, while the legend the line keeps stays as the
// program writes it.
TEST(PressureLegendsEnglish, TheAreasLegendShowsItsWordInEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(WindowOf<TfmD147>("D147"));
    auto* w = static_cast<TfmD147*>(bench.window);
    w->OnMeasureStart();
    for (int i = 0; i <= 5; ++i) w->Line0->AddXY(i, 2);
    w->OnMeasureStop();
    w->LineMarker0->SetVisible(true);
    w->LineMarker0->SetTag(4);
    w->StaticMarker0->SetVisible(true);
    w->StaticMarker0->SetTag(1);
    ASSERT_TRUE(w->alCalc->Trigger(w->acToolsIntegral));
    EXPECT_EQ(w->Line1->ShownLegend(), QStringLiteral("Area = 6"));
    EXPECT_EQ(w->Line1->Legend(), QStringLiteral("Площадь = 6"));
    const QStringList russian = Except(RussianOnScreen(w), kCalibratedFormParts);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

}  // namespace
