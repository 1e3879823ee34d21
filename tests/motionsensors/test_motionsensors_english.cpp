// The motion sensors' windows in English mode: each model's own controls (its lists and their items,
// its filter, its menus and commands) speak English, and Russian mode shows them as it always has.
#include <gtest/gtest.h>

#include <QListWidget>

#include "EnglishSensorWindow.h"
#include "SensorWindowEnglish.h"
#include "TfmChooseCoords.h"
#include "TfmR273.h"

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

// The coordinate choice a motion sensor's window opens, in English mode: its caption and its list.
TEST(MotionEnglish, CoordinateChoiceSpeaksEnglish) {
    EnglishMode english;
    QWidget owner;
    TfmChooseCoords choose(&owner);
    choose.show();
    QApplication::processEvents();
    QStringList russian = RussianTexts(&choose);
    for (int i = 0; i < choose.List->count(); ++i)
        if (choose.List->item(i)->text().contains(QRegularExpression(QStringLiteral("[\u0400-\u04FF]"))))
            russian << choose.List->item(i)->text();
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    EXPECT_EQ(choose.windowTitle(), QStringLiteral("Choose coordinates"));
    EXPECT_EQ(choose.List->item(3)->text(), QStringLiteral("Sum"));
}

// The time offset button asks for the offset in English.
TEST(MotionBoxesEnglish, TheBoxesTheWindowsButtonsOpenSpeakEnglish) {
    EnglishMode english;
    ExpectEnglishBoxes({{WindowOf<TfmR273>("R273"), "sbOffset"}});
}
