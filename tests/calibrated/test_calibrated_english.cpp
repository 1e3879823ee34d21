// The calibrated sensors' windows in English mode: each model's own controls (its lists and their
// items, the calibration commands) speak English, and Russian mode shows them as it always has.
#include <gtest/gtest.h>

#include "EnglishSensorWindow.h"

namespace {

// Each parameter is one ModelText row, so every sensor model is reported as a test of its own and
// a failure in one does not stop the rest.
class CalibratedEnglish : public ::testing::TestWithParam<ModelText> {};

TEST_P(CalibratedEnglish, OwnControlsSpeakTheLanguageInUse) {
    ExpectEnglishAndRussian(GetParam());
}

// A row gives the window class, the model code, the name of one of its controls, and that
// control's Russian and English text. The texts follow each window's own spelling, "0-0.2" for
// U940 but "0..2" for U949, so they cannot be unified here alone. No name generator is given, so
// gtest numbers the cases in row order: F549 is /0, G047 is /1, and a row inserted in the middle
// renumbers those after it. Append new models at the end if a test filter relies on the numbers.
INSTANTIATE_TEST_SUITE_P(
    Models, CalibratedEnglish,
    ::testing::Values(ModelText{"TfmF549", "F549", "cbInterpol", "Линейная", "Linear"},
                      ModelText{"TfmG047", "G047", "acCalibrateTable", "&Калибровка...", "&Calibration..."},
                      ModelText{"TfmMagnetSensor", "S049", "cbMeasure", "млТл", "mT"},
                      ModelText{"TfmN747", "N747", "cbMeasure", "Ньютоны", "Newtons"},
                      ModelText{"TfmN749", "N749", "acTableBase", "&Базовая калибровка", "&Base calibration"},
                      ModelText{"TfmO747", "O747", "acTableUser", "&Пользовательская калибровка",
                                "&User calibration"},
                      ModelText{"TfmQ646", "Q646", "cbInterpol", "Линейная", "Linear"},
                      ModelText{"TfmS042", "S042", "cbSensor", "±80 мТл", "±80 mT"},
                      ModelText{"TfmS047", "S047", "cbSensor", "±40 мТл", "±40 mT"},
                      ModelText{"TfmS747", "S747", "cbMeasure", "Градусы", "Degrees"},
                      ModelText{"TfmU940", "U940", "cbRange", "0-0.2 мСм/см", "0-0.2 mS/cm"},
                      ModelText{"TfmU947", "U947", "tbCalibrateTable", "Калибровка", "Calibration"},
                      ModelText{"TfmU949", "U949", "cbRange", "0..2 мСм/см", "0..2 mS/cm"},
                      ModelText{"TfmV647", "V647", "cbMode", "Мгновенные значения", "Instantaneous values"},
                      ModelText{"TfmV649", "V649", "cbVoltage", "Постоянное напряжение", "DC voltage"},
                      ModelText{"TfmV664", "V664", "cbRange", "До 2 В", "Up to 2 V"},
                      ModelText{"TfmV6UU", "V677", "cbVoltage", "Постоянный ток", "Direct current"},
                      ModelText{"TfmUnknown", "Z000", "cbInterpol", "Линейная", "Linear"}));

}  // namespace
