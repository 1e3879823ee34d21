// A sensor window in English mode: the parts every sensor window shares (its tool bars' buttons and
// tips, the axes' commands, the averaging) speak English; the sensor's own name and unit stay as the
// sensor gives them.
#include <gtest/gtest.h>

#include <QApplication>

#include "EnglishMode.h"
#include "SingleLineTestSupport.h"
#include "TfmDatSensor.h"
#include "Tsp_XYPlot.h"

TEST(SensorWindowEnglish, TheSharedPartsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    SingleLineBench<TfmDatSensor> bench(QStringLiteral("V349"));
    bench.owner.show();
    bench.window->show();
    QApplication::processEvents();
    QApplication::processEvents();
    const QStringList russian = RussianTexts(bench.window);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    EXPECT_EQ(bench.window->chAVG->text(), QStringLiteral("Averaging"));
}
