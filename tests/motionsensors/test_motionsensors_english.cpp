// The motion sensors' windows in English mode: each model's own controls (its lists and their items,
// its filter, its menus and commands) speak English, and Russian mode shows them as it always has.
#include <gtest/gtest.h>

#include "EnglishSensorWindow.h"

namespace {

class MotionEnglish : public ::testing::TestWithParam<ModelText> {};

TEST_P(MotionEnglish, OwnControlsSpeakTheLanguageInUse) {
    ExpectEnglishAndRussian(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Models, MotionEnglish,
    ::testing::Values(ModelText{"TfmR273", "R273", "cbAccRange", "±19.6 м/с^2 (2g)", "±19.6 m/s^2 (2g)"},
                      ModelText{"TfmR447", "R447", "miXAcc", "Ускорение Х", "Acceleration X"},
                      ModelText{"TfmR746", "R746", "cbMode", "Угл. скорость", "Angular velocity"},
                      ModelText{"TfmR747", "R747", "chIIR", "Фильтрация", "Filtering"},
                      ModelText{"TfmR773", "R773", "cbGyroRange", "±2.18 рад/с", "±2.18 rad/s"},
                      ModelText{"TfmR777", "R777", "miSum", "Сумме координат", "Sum of coordinates"}));

}  // namespace
