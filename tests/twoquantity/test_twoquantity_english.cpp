// The two-quantity windows in English mode: every model's own controls (channels, resolutions, ranges, tips)
// speak English.
#include <gtest/gtest.h>

#include <QTest>

#include <QApplication>
#include <QRegularExpression>

#include "SensorWindowEnglish.h"
#include "TfmD077.h"
#include "TfmKF47.h"
#include "TfmS617.h"
#include "TfmT747.h"
#include "TfmV999.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"

namespace {

class TwoQuantityWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(TwoQuantityWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    // The calibrated windows' common parts these windows take over answer to that family's test.
    const QStringList russian = Except(RussianOnScreen(bench.window), kCalibratedFormParts);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, TwoQuantityWindowEnglish,
                         testing::Values(WindowOf<TfmD077>("D077"), WindowOf<TfmKF47>("KF47"),
                                         WindowOf<TfmS617>("S617"), WindowOf<TfmT747>("T747"),
                                         WindowOf<TfmV999>("V999")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });

}  // namespace

// A marked pair's readout and status line quote the plots' captions as the plots show them.
TEST(TwoQuantityReadoutEnglish, TheReadoutSpeaksEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(WindowOf<TfmKF47>("KF47"));
    auto* w = static_cast<TfmKF47*>(bench.window);
    w->Init();
    w->FFreq = 100000;
    w->edAVG->setText(QStringLiteral("1"));
    w->OnMeasureStart();
    std::vector<double> f{10, 2}, x{1, 3};
    w->AddValues(&f, 0, 0);
    w->AddValues(&x, 1, 0);
    w->OnMeasureStop();
    w->show();
    w->ShowPage(1);
    QApplication::processEvents();
    w->PlotF->BottomAxis()->SetMinMax(0, 1);
    QTest::mouseClick(w->PlotF, Qt::RightButton, {}, QPoint(w->PlotF->BottomAxis()->PixelFromValue(0), 10));
    QTest::mouseClick(w->PlotF, Qt::LeftButton, {}, QPoint(w->PlotF->BottomAxis()->PixelFromValue(0.1), 10));
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    EXPECT_FALSE(w->lbData->text().contains(cyrillic)) << w->lbData->text().toStdString();
    EXPECT_FALSE(w->stbData->currentMessage().contains(cyrillic))
        << w->stbData->currentMessage().toStdString();
}
