// The windows of sensors with an entered value in English mode: each model's own controls (its lists
// and their items, the buttons that show the entered value) speak English, and Russian mode shows
// them as it always has.
#include <gtest/gtest.h>

#include "EnglishSensorWindow.h"
#include "SensorWindowEnglish.h"
#include "TfmF147.h"

namespace {

class EnteredEnglish : public ::testing::TestWithParam<ModelText> {};

TEST_P(EnteredEnglish, OwnControlsSpeakTheLanguageInUse) {
    ExpectEnglishAndRussian(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Models, EnteredEnglish,
    ::testing::Values(ModelText{"TfmF147", "F147", "cbHeatMode", "Грубо", "Coarse"},
                      ModelText{"TfmF547", "F547", "cbScope", "до 100 °C", "up to 100 °C"},
                      ModelText{"TfmG647", "G647", "btnL", "L, мм = 57", "L, mm = 57"},
                      ModelText{"TfmL247", "L247", "btnMagnet", "Магнит: 0", "Magnet: 0"},
                      ModelText{"TfmU747", "U747", "sbTemp", "T раствора,°C=20", "T solution,°C=20"},
                      ModelText{"TfmV843", "V843", "sbSHE", "φ, В = 0.210", "E, V = 0.210"}));

}  // namespace

// The thermostat's temperature buttons ask for the temperature in English.
TEST(EnteredBoxesEnglish, TheBoxesTheWindowsButtonsOpenSpeakEnglish) {
    EnglishMode english;
    ExpectEnglishBoxes({{WindowOf<TfmF147>("F147"), "sbLow"}, {WindowOf<TfmF147>("F147"), "sbHigh"}});
}
