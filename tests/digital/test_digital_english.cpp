// The digital sensors' windows in English mode: each model's own controls (its lists and their items,
// its settings, its buttons and their tips, the processing dialog) speak English, and Russian mode
// shows them as it always has.
#include <gtest/gtest.h>

#include "EnglishSensorWindow.h"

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

}  // namespace
