// The calibration table dialog in English mode, opened from a calibrated sensor window on a simulated
// sensor as its table command opens it, once the sensor's rows are read.
#include <gtest/gtest.h>

#include <QPushButton>

#include "ActionList.h"
#include "CalibratedTestSupport.h"
#include "Dialogs.h"
#include "EnglishMode.h"
#include "TValueListEditor.h"

TEST(CalibrationEnglish, TheTableDialogSpeaksEnglish) {
    SimSensorWindow s(
        "min_value = 10\nmax_value = 60\nbase_table = 0.5:10, 1.65:35, 3:60\nraw = 1.2\n"
        "adc_ref = 3.3\nadc_drop = 4096\n");
    s.window->Init();
    // Made active once the main window has made its stored language active.
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    QString title, keys, values;
    QStringList russian;
    s.answers.Answer(IDNO);  // the base table
    WhenTableRead(s.window, [&](TfmCalibrate* d) {
        title = d->windowTitle();
        keys = d->vleData->KeyTitle();
        values = d->vleData->ValueTitle();
        russian = RussianTexts(d);
        d->bbCancel->click();
    });
    EXPECT_TRUE(s.window->alCalibrate->Trigger(s.window->acCalibrateTable));
    EXPECT_EQ(title, QStringLiteral("Calibration"));
    EXPECT_EQ(keys, QStringLiteral("Value"));
    EXPECT_EQ(values, QStringLiteral("Quantity"));
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}
