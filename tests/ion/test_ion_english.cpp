// The ion meters' windows in English mode: each model's own controls (its lists and their items, the
// calibration commands, the addition method's fields) speak English, and Russian mode shows them as
// it always has.
#include <gtest/gtest.h>

#include "EnglishSensorWindow.h"
#include "SensorWindowEnglish.h"
#include "TfmV047_Choose.h"
#include "TfmV0U9.h"

namespace {

class IonEnglish : public ::testing::TestWithParam<ModelText> {};

TEST_P(IonEnglish, OwnControlsSpeakTheLanguageInUse) {
    ExpectEnglishAndRussian(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Models, IonEnglish,
                         ::testing::Values(ModelText{"TfmV007", "V007", "cbCh0", "Напряжение", "Voltage"},
                                           ModelText{"TfmV047", "V047", "lbCh0", "Канал 1:", "Channel 1:"},
                                           ModelText{"TfmV0U9", "V079", "bbSave", "Запомнить", "Store"}));

}  // namespace

// The calibration choice an ion meter opens, in English mode: its caption, groups and choices.
TEST(IonEnglish, CalibrationChoiceSpeaksEnglish) {
    EnglishMode english;
    QWidget owner;
    TfmV047_Choose choose(&owner);
    choose.show();
    QApplication::processEvents();
    const QStringList russian = RussianTexts(&choose);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    EXPECT_EQ(choose.windowTitle(), QStringLiteral("Choose calibration"));
    EXPECT_EQ(choose.rgbTable->Items(), QStringList({QStringLiteral("Base"), QStringLiteral("User")}));
}

// The addition method's store button before the measurements start warns in English.
TEST(IonBoxesEnglish, TheBoxesTheWindowsButtonsOpenSpeakEnglish) {
    EnglishMode english;
    ExpectEnglishBoxes({{WindowOf<TfmV0U9>("V079"), "bbSave"}});
}
