// The dependency window and its set-up dialog in English mode: captions, tips, buttons and the
// legend's word speak English; the quantities' symbols stay as the sensors name them.
#include <gtest/gtest.h>

#include <QApplication>

#include "EnglishMode.h"
#include "TfmPreProcessSetup.h"
#include "TfmPreProcessTpl.h"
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
