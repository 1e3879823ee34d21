// The digital sensors' windows in English mode: each model's own controls (its lists and their items,
// its settings, its buttons and their tips, the processing dialog) speak English, and Russian mode
// shows them as it always has.
#include <gtest/gtest.h>

#include <QTimer>

#include "ActionList.h"
#include "EnglishSensorWindow.h"
#include "SensorWindowEnglish.h"
#include "SeparatorScope.h"
#include "TfmG577.h"
#include "TfmG577Process.h"
#include "Tsp_SpectrLines.h"
#include "Tsp_XYLine.h"

namespace {

class DigitalEnglish : public ::testing::TestWithParam<ModelText> {};

TEST_P(DigitalEnglish, OwnControlsSpeakTheLanguageInUse) {
    ExpectEnglishAndRussian(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Models, DigitalEnglish,
    ::testing::Values(ModelText{"TfmG547", "G547", "acToolsExport", "Экспорт...", "Export..."},
                      ModelText{"TfmG577", "G577", "lbPeriod", "Период, с :", "Period, s :"},
                      ModelText{"TfmG746", "G746", "cbAutoPower", "Выключать", "Switch off"},
                      ModelText{"TfmG747", "G747", "bb0.Hint", "Добавить точку в таблицу",
                                "Add the point to the table"},
                      ModelText{"TfmG749", "G749", "cbSensorType", "Оптопара", "Optocoupler"}));

// The counter's processing, run in English mode: the histogram's legend shows its mean's word in
// English, while the legend the histogram keeps stays as the program writes it.
TEST(DigitalLegendsEnglish, TheCountersMeanShowsItsWordInEnglish) {
    SeparatorScope dot(u'.');
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(WindowOf<TfmG577>("G577"));
    auto* w = static_cast<TfmG577*>(bench.window);
    w->Init();
    TfmG577Process* p = w->FProcessWindow;
    ASSERT_NE(p, nullptr);
    for (int k = 0; k < 4; ++k) w->Line1->AddXY(k + 1, std::vector<int>{3, 5, 5, 7}[k]);
    QTimer::singleShot(0, p, [p] { p->reject(); });
    ASSERT_TRUE(w->alTools->Trigger(w->acToolsProcess));
    EXPECT_EQ(p->hist0->ShownLegend(), QStringLiteral("Mean = 5.0"));
    EXPECT_EQ(p->hist0->Legend(), QStringLiteral("Среднее = 5.0"));
}

}  // namespace
