// The dependency window and its set-up dialog in English mode: captions, tips, buttons and the
// legend's word speak English; the quantities' symbols stay as the sensors name them. The induction and
// the two-temperature windows show their plots' own captions in English, and their titles, tips, the
// status line a click on the plot writes and the curves' legends too; in the forms' own language they
// keep their Russian texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "EnglishMode.h"
#include "TfmBX.h"
#include "TfmPreProcessSetup.h"
#include "TfmPreProcessTpl.h"
#include "TJvLabel.h"
#include "TfmTT.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tLanguageManager.h"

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
    // The legend shows its word in English; the legend the line keeps, which the exports and the state
    // carry, stays as the program writes it.
    const Tsp_XYLine* line0 = w.findChild<Tsp_XYLine*>(QStringLiteral("Line0"));
    EXPECT_EQ(line0->ShownLegend(), QStringLiteral("Dependency U(I)"));
    EXPECT_EQ(line0->Legend(), QStringLiteral("Зависимость U(I)"));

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

namespace {

QString TipOf(QWidget* window, const char* button) {
    auto* b = window->findChild<QToolButton*>(QString::fromLatin1(button));
    return b ? b->toolTip() : QStringLiteral("<no %1>").arg(QString::fromLatin1(button));
}

bool RussianLetters(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[\u0400-\u04FF]")));
}

// What each window shows after a left click on its plot: the induction window's status line, and the
// two-temperature window's legends of its curves once they have a point each.
struct Shown {
    QString title;
    QStringList tips;
    QString readout;
    QString kept;  // the two-temperature window's legends as its lines keep them
};

Shown ShownByInduction() {
    TfmBX bx(nullptr);
    bx.show();
    QApplication::processEvents();
    QTest::mouseClick(bx.Plot0, Qt::LeftButton, {}, bx.Plot0->rect().center());
    return {bx.windowTitle(),
            {TipOf(&bx, "tbDropLine"), TipOf(&bx, "tbClearLines"), TipOf(&bx, "tbExportTable"),
             TipOf(&bx, "tbExportPicture")},
            bx.StatusBar1->currentMessage(),
            {}};
}

Shown ShownByTwoTemperatures() {
    TfmTT tt(nullptr);
    tt.show();
    QApplication::processEvents();
    Tsp_XYLine source(nullptr);
    source.AddXY(0, 20);
    source.AddXY(5, 21.5);
    tt.FeedFrom(&source, true);
    tt.FeedFrom(&source, false);
    QTest::mouseClick(tt.Plot0, Qt::LeftButton, {}, QPoint(tt.Plot0->BottomAxis()->PixelFromValue(5), 50));
    return {tt.windowTitle(),
            {TipOf(&tt, "tbExportTable"), TipOf(&tt, "tbExportPicture")},
            tt.Line0->ShownLegend() + u'|' + tt.Line1->ShownLegend(),
            tt.Line0->Legend() + u'|' + tt.Line1->Legend()};
}

// What the two windows show in one language: the induction window's title, tips and the status line's
// start and B quantity; the two-temperature window's title, tips and the time in each curve's legend.
struct Expected {
    const char* inductionTitle;
    const char* inductionTips;
    const char* distance;
    const char* induction;
    const char* temperaturesTitle;
    const char* temperaturesTips;
    const char* time;
};

void ExpectShown(const Expected& e) {
    const Shown induction = ShownByInduction();
    EXPECT_EQ(induction.title.toStdString(), e.inductionTitle);
    EXPECT_EQ(induction.tips.join(u'|').toStdString(), e.inductionTips);
    EXPECT_TRUE(induction.readout.startsWith(QString::fromUtf8(e.distance)))
        << induction.readout.toStdString();
    EXPECT_TRUE(induction.readout.contains(QString::fromUtf8(e.induction)))
        << induction.readout.toStdString();

    const Shown temperatures = ShownByTwoTemperatures();
    EXPECT_EQ(temperatures.title.toStdString(), e.temperaturesTitle);
    EXPECT_EQ(temperatures.tips.join(u'|').toStdString(), e.temperaturesTips);
    EXPECT_EQ(temperatures.readout.count(QString::fromUtf8(e.time)), 2) << temperatures.readout.toStdString();
    // The exports take the legends as the lines keep them: as the program writes them in either language.
    EXPECT_EQ(temperatures.kept.count(QStringLiteral("  t, с=")), 2) << temperatures.kept.toStdString();
    if (tLanguageManager::Instance().LanguageID() != 1049) {
        EXPECT_FALSE(RussianLetters(induction.readout)) << induction.readout.toStdString();
        EXPECT_FALSE(RussianLetters(temperatures.readout)) << temperatures.readout.toStdString();
    }
}

}  // namespace

TEST(DependencyEnglish, TheInductionAndTwoTemperatureWindowsSpeakEnglishEverywhere) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    TfmBX bx(nullptr);
    TfmTT tt(nullptr);
    for (QWidget* window : {static_cast<QWidget*>(&bx), static_cast<QWidget*>(&tt)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        QApplication::processEvents();
        const QStringList russian = RussianTexts(window) + RussianItems(window);
        EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    }

    ExpectShown({"Magnetic field induction",
                 "Delete the last curve|Delete all curves|Export the plot to a text file|"
                 "Export the picture to an image file",
                 "r, mm = ", "\tB, mT = ", "Dependency",
                 "Export the plot to a text file|Export the picture to an image file", "  t, s="});
}

TEST(DependencyEnglish, TheInductionAndTwoTemperatureWindowsKeepTheirRussianInTheFormsOwnLanguage) {
    ASSERT_EQ(tLanguageManager::Instance().LanguageID(), 1049);
    ExpectShown({"Индукция магнитного поля",
                 "Удалить последнюю кривую|Удалить все кривые|Экспортировать график в текстовый файл|"
                 "Экспортировать изображение в графический файл",
                 "r, мм = ", "\tB, мТл = ", "Зависимость",
                 "Экспортировать график в текстовый файл|Экспортировать изображение в графический файл",
                 "  t, с="});
}

// The range labels as the main window sets them up: each keeps its name as stored and its range, and
// shows the name in the language in use, switched with it; a name a device wrote shows as written. What
// the window reads back (the export's titles, the values) is the stored name's in either language.
TEST(DependencyEnglish, TheRangeLabelsShowTheirNamesInTheLanguageInUse) {
    TfmPreProcessTpl w(nullptr);
    w.Plot0->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    w.Plot0->LeftAxis()->SetNoTicksLabel(true);
    const struct {
        const char* kept;
        bool written;
        const char* russian;
        const char* english;
    } cases[] = {{"U,\u00A0В ( 0 .. 5 )", false, "U,\u00A0В ( 0 .. 5 )", "U,\u00A0V ( 0 .. 5 )"},
                 {"Температура,\u00A0°С ( 20 .. 30 )", false, "Температура,\u00A0°С ( 20 .. 30 )",
                  "Temperature,\u00A0°C ( 20 .. 30 )"},
                 {"P,\u00A0кПа ( 90 .. 110 )", true, "P,\u00A0кПа ( 90 .. 110 )", "P,\u00A0кПа ( 90 .. 110 )"}};
    std::vector<TJvLabel*> labels;
    for (const auto& c : cases) {
        auto* label = new TJvLabel(&w);
        label->SetTag(static_cast<int>(labels.size()) + 1);
        const QString kept = QString::fromUtf8(c.kept);
        label->SetKept(kept, kept.section(QStringLiteral(" ( "), 0, 0), c.written, QString());
        labels.push_back(label);
    }
    w.ShowRangeLabels();
    const auto expect = [&](bool english) {
        for (size_t i = 0; i < labels.size(); ++i) {
            SCOPED_TRACE(cases[i].kept);
            EXPECT_EQ(labels[i]->text().toStdString(), english ? cases[i].english : cases[i].russian);
            EXPECT_EQ(labels[i]->KeptText().toStdString(), cases[i].kept);
        }
        Tsp_XYLine line(nullptr);
        line.SetTag(1);
        EXPECT_EQ(w.GetSeriesCaption(&line).toStdString(), "U,\u00A0В");
    };
    expect(false);
    {
        EnglishMode english;
        ASSERT_TRUE(english.Active());
        expect(true);
    }
    expect(false);
}
