// The dependency window and its set-up dialog in English mode: captions, tips, buttons and the
// legend's word speak English; the quantities' symbols stay as the sensors name them. The induction and
// the two-temperature windows show their plots' own captions in English.
#include <gtest/gtest.h>

#include <QApplication>

#include "EnglishMode.h"
#include "TfmBX.h"
#include "TfmPreProcessSetup.h"
#include "TfmPreProcessTpl.h"
#include "TfmTT.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

TEST(DependencyEnglish, TheWindowAndItsSetUpSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    TfmPreProcessTpl w(nullptr);
    w.Plot0->LeftAxis()->SetCaption(QStringLiteral("U, V"));
    w.Plot0->BottomAxis()->SetCaption(QStringLiteral("I, A"));
    w.show();
    QApplication::processEvents();
    QStringList russian = RussianTexts(&w);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dependency"));
    w.OnMeasureStart();
    EXPECT_EQ(w.findChild<Tsp_XYLine*>(QStringLiteral("Line0"))->Legend(), QStringLiteral("Dependency U(I)"));

    TfmPreProcessSetup setup(&w);
    setup.show();
    QApplication::processEvents();
    russian = RussianTexts(&setup);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

TEST(DependencyEnglish, TheInductionAndTwoTemperatureWindowsShowTheirAxesInEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    TfmBX bx(nullptr);
    TfmTT tt(nullptr);
    const struct {
        QWidget* window;
        QString left, bottom;
    } cases[] = {{&bx, QStringLiteral("B, mT"), QStringLiteral("r, mm")},
                 {&tt, QStringLiteral("t, °C"), QStringLiteral("t, s")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window->objectName().toStdString());
        c.window->show();
        QApplication::processEvents();
        const QStringList russian = RussianTexts(c.window).filter(QStringLiteral(" axis caption: "));
        EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
        auto* plot = c.window->findChild<Tsp_XYPlot*>(QStringLiteral("Plot0"));
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->LeftAxis()->ShownCaption(), c.left);
        EXPECT_EQ(plot->BottomAxis()->ShownCaption(), c.bottom);
    }
}
