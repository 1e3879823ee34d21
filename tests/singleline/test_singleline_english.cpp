// A sensor window in English mode: the parts every sensor window shares (its tool bars' buttons and
// tips, the axes' commands, the averaging) and each single-line model's own controls speak English;
// the sensor's own name and unit stay as the sensor gives them.
#include <gtest/gtest.h>

#include <QApplication>

#include "EnglishMode.h"
#include "SensorWindowEnglish.h"
#include "SingleLineTestSupport.h"
#include "TfmDatSensor.h"
#include "TfmF749.h"
#include "TfmG072.h"
#include "TfmG079.h"
#include "TfmKF49.h"
#include "TfmV610.h"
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

// Each single-line model's window: its own controls (channels, ranges, kinds of current) speak
// English too.
class SingleLineWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(SingleLineWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    // The calibrated windows' common parts these windows take over answer to that family's test.
    const QStringList russian = Except(RussianOnScreen(bench.window), kCalibratedFormParts);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, SingleLineWindowEnglish,
                         testing::Values(WindowOf<TfmDatSensor>("V349"), WindowOf<TfmF749>("F749"),
                                         WindowOf<TfmG072>("G072"), WindowOf<TfmG079>("G079"),
                                         WindowOf<TfmKF49>("KF49"), WindowOf<TfmV610>("V610")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });
