// The hub inputs' windows in English mode: each model's own controls (its lists and their items, its
// buttons and their tips) speak English, and Russian mode shows them as it always has.
#include <gtest/gtest.h>

#include "EnglishSensorWindow.h"

namespace {

class HubInputsEnglish : public ::testing::TestWithParam<ModelText> {};

TEST_P(HubInputsEnglish, OwnControlsSpeakTheLanguageInUse) {
    ExpectEnglishAndRussian(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Models, HubInputsEnglish,
    ::testing::Values(ModelText{"TfmDatAMeasureMDI", "S647", "cbInterpol", "Линейная", "Linear"},
                      ModelText{"TfmL547", "L547", "cbChannel", "Температура", "Temperature"},
                      ModelText{"TfmX744", "X744", "acCalibrateTable", "&Калибровка...", "&Calibration..."}));

}  // namespace
