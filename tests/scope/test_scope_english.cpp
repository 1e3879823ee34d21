// The oscilloscope windows in English mode: every model's own controls (views, channels, settings, readouts)
// speak English, and so does the box refusing a trigger level out of its range.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "Exceptions.h"
#include "MeasuredLines.h"
#include "SensorWindowEnglish.h"
#include "TfmL147V2.h"
#include "TfmL149.h"
#include "TfmL149_Params.h"
#include "TfmL199.h"
#include "TfmV949.h"
#include "TfmV949_Params.h"
#include "TfmY747.h"
#include "TfmY747_Params.h"
#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

namespace {

class ScopeWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(ScopeWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    // The sensitivity lists give the sensor's own ranges with its own unit letters (the Latin B and
    // the Cyrillic В mixed, as the sensor's lists have them).
    const QStringList russian =
        Except(RussianOnScreen(bench.window), {QStringLiteral("cbGain0"), QStringLiteral("cbGain1")});
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, ScopeWindowEnglish,
                         testing::Values(WindowOf<TfmL147V2>("L147"), WindowOf<TfmL149>("L149"),
                                         WindowOf<TfmL199>("L199"), WindowOf<TfmV949>("V949"),
                                         WindowOf<TfmY747>("Y747")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });

// A trigger level out of its range typed into each oscilloscope's settings and OK pressed: the box names
// the field and its range in English.
TEST(ScopeLevelEnglish, TheRefusalSpeaksEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    ScriptedAnswerer answers;
    const struct {
        SensorWindowCase window;
        std::function<TOkCancelDialog*(TfmMeasureMDI*)> dialog;
        std::function<QLineEdit*(QDialog*)> level;
        const char* range;
    } cases[] = {
        {WindowOf<TfmL149>("L149"),
         [](TfmMeasureMDI* w) -> TOkCancelDialog* { return static_cast<TfmL149*>(w)->FParams.data(); },
         [](QDialog* d) { return static_cast<TfmL149_Params*>(d)->cbStartupLevel->lineEdit(); },
         "a whole number from 0 to 4095"},
        {WindowOf<TfmV949>("V949"),
         [](TfmMeasureMDI* w) -> TOkCancelDialog* { return static_cast<TfmV949*>(w)->FParams.data(); },
         [](QDialog* d) { return static_cast<TfmV949_Params*>(d)->cbStartupLevel->lineEdit(); },
         "a number from -5 to 5"},
        {WindowOf<TfmY747>("Y747"),
         [](TfmMeasureMDI* w) -> TOkCancelDialog* { return static_cast<TfmY747*>(w)->FParams.data(); },
         [](QDialog* d) { return static_cast<TfmY747_Params*>(d)->edLevel; }, "a number from -10 to 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.model);
        EnglishWindowBench bench(c.window);
        TOkCancelDialog* dialog = c.dialog(bench.window);
        QLineEdit* level = c.level(dialog);
        dialog->show();
        QApplication::setActiveWindow(dialog);
        level->setFocus();
        level->selectAll();
        QTest::keyClicks(level, QStringLiteral("5000"));
        answers.Clear();
        QTest::mouseClick(dialog->bbOK, Qt::LeftButton);
        EXPECT_EQ(answers.Texts(),
                  QStringList{QStringLiteral("The field \"Trigger level\": the value \"5000\" is not "
                                             "accepted.\nEnter %1.")
                                  .arg(QString::fromLatin1(c.range))});
        EXPECT_TRUE(dialog->isVisible());
        dialog->hide();
    }
}

}  // namespace

// A marked sample's readout on a two-channel voltage oscilloscope names the channels as its plot's
// captions read, in English.
TEST(ScopeReadoutEnglish, TheChannelsAreNamedInEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(WindowOf<TfmV949>("V949"));
    TfmMeasureMDI* w = bench.window;
    w->resize(800, 600);
    MeasureLines(w, 21, [](int i) { return QPointF(i * 0.5, i); });
    auto* plot = w->findChild<Tsp_XYPlot*>(QStringLiteral("Plot0"));
    auto* readout = w->findChild<QLabel*>(QStringLiteral("lbData"));
    ASSERT_TRUE(plot && readout && plot->OnMouseUp);
    plot->resize(600, 400);
    plot->BottomAxis()->SetMinMax(0, 10);
    QTest::mouseClick(plot, Qt::LeftButton, {},
                      QPoint(plot->BottomAxis()->PixelFromValue(6), plot->LeftAxis()->PixelFromValue(0)));
    EXPECT_TRUE(readout->text().contains(QStringLiteral("\r\nU1, V = "))) << readout->text().toStdString();
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    EXPECT_FALSE(readout->text().contains(cyrillic)) << readout->text().toStdString();
}
