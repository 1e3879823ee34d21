// The plots' axis captions, their lines' legends and the interface language, on windows of several
// families with a run measured and a marker placed: in Russian the captions, the legends, the readouts
// that quote them and the export read as the program writes them; switched to English while the window
// is open, the plot shows its captions and its legend box in English at once and the readouts and the
// table's column titles quote them so, while the caption the axis keeps and the legend the line keeps,
// and with them the export's column titles, stay byte for byte as in Russian; switched back, the plot
// and the table show the Russian texts again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <functional>
#include <map>
#include <vector>

#include "Dialogs.h"
#include "EnglishMode.h"
#include "FrameworkTestSupport.h"
#include "SeparatorScope.h"
#include "TableDialog.h"
#include "TfmG947.h"
#include "TfmR747.h"
#include "TfmR777.h"
#include "TfmV047.h"
#include "TfmV647.h"
#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "tLegendBox.h"

namespace {

// The column titles the window's "Таблица" shows, TAB-separated.
QString TableTitles(TfmMeasureMDI* w) {
    return TableDialogTitles([w] { EXPECT_TRUE(w->alTools->Trigger(w->acToolsTable)); }).join(u'\t');
}

// What the window shows and writes in one language.
struct Seen {
    QString left, bottom;          // the plot's axis captions as shown
    QString leftKept, bottomKept;  // as the axes keep them
    QString readout, status;       // after a left click at the marked time
    QString legends, legendsKept;  // the active lines' legends as shown and as kept, "|" after each
    QStringList exported;          // the export's lines
    QString table;                 // the column titles "Таблица" shows, TAB-separated
    // The quantity a dependency takes from channel 0's plot (its first line's), as shown and as kept.
    QString dependency, dependencyKept;
    QImage plot;
    QImage legendBox;  // the plot's legend box as painted; null where none is drawn
};

// A window of class W for a sensor of the model, a run measured, and the plot read in Russian, in
// English (switched to while the window is open) and in Russian again.
struct Switched {
    Seen russian, english, russianAgain;
};

template <class W>
Switched RunWindow(const char* model, const std::map<QString, QString>& replies,
                   const std::vector<std::vector<double>>& channels, int period, double range,
                   double clickAt) {
    SeparatorScope dot(u'.');
    ScriptedAnswerer answers;
    ScriptedRelay relay;
    relay.Replies = {{"MIN_FREQ=?", "1000"},  {"MAX_FREQ=?", "1000000"}, {"FREQ=?", "1000000"},
                     {"MIN_VALUE=?", "-100"}, {"MAX_VALUE=?", "100"},    {"ADC_REF", "3.3"},
                     {"ADC_DROP", "4096"},    {"RANGE=?", "1"},          {"MODE=?", "N"}};
    for (const auto& [k, v] : replies) relay.Replies[k] = v;
    TestOwner owner;
    owner.resize(900, 700);
    owner.SetRow(0, QString::fromLatin1(model));
    W* w = new W(&owner);
    w->ShowRowCaption(0, QString::fromLatin1(model));
    w->Tag = 0;
    w->FModelCode = QString::fromLatin1(model);
    w->FNotifyClose = false;
    w->Init();
    owner.show();
    w->show();
    w->resize(800, 600);
    QApplication::processEvents();
    w->FFreq = period;
    w->OnMeasureStart();
    for (size_t c = 0; c < channels.size(); ++c) {
        std::vector<double> v = channels[c];
        w->AddValues(&v, static_cast<unsigned char>(c), 0);
    }
    w->OnMeasureStop();
    w->Plot0->BottomAxis()->SetMinMax(0, range);
    QApplication::processEvents();

    const auto read = [&] {
        QApplication::processEvents();
        Seen s;
        const Tsp_Axis* left = w->Plot0->LeftAxis();
        const Tsp_Axis* bottom = w->Plot0->BottomAxis();
        s.left = left->ShownCaption();
        s.bottom = bottom->ShownCaption();
        s.leftKept = left->Caption();
        s.bottomKept = bottom->Caption();
        w->Plot0->OnMouseUp(w->Plot0, mbLeft, {}, bottom->PixelFromValue(clickAt), 10);
        s.readout = w->lbData->text();
        s.status = w->stbData->currentMessage();
        for (int i = 0; i < w->Plot0->SeriesCount(); ++i)
            if (const Tsp_XYDataSeries* line = w->Plot0->Series(i);
                line && line->Active() && !line->Legend().isEmpty()) {
                s.legends += line->ShownLegend() + u'|';
                s.legendsKept += line->Legend() + u'|';
            }
        w->ExportToList(&s.exported);
        s.table = TableTitles(w);
        s.dependency = w->DependencyCaption(0).Shown;
        s.dependencyKept = w->DependencyCaption(0).Text;
        s.plot = w->Plot0->grab().toImage();
        if (const QRect box = tLegendBox::ShownAt(w->Plot0); !box.isNull()) s.legendBox = s.plot.copy(box);
        return s;
    };
    Switched run;
    run.russian = read();
    {
        EnglishMode english;
        EXPECT_TRUE(english.Active());
        run.english = read();
    }
    run.russianAgain = read();
    delete w;
    return run;
}

struct Case {
    const char* window;
    std::function<Switched()> run;
    // The captions shown in each language, and the readout and the status line in English.
    const char* leftRussian;
    const char* bottomRussian;
    const char* leftEnglish;
    const char* bottomEnglish;
    const char* readoutEnglish;
    const char* statusEnglish;
    const char* tableEnglish;  // the table's column titles, TAB-separated
    // The active lines' legends as kept (in either language) and as shown in English, "|" after each.
    const char* legendsKept = "";
    const char* legendsEnglish = "";
    // The export's column titles where they quote the legends.
    const char* exportedTitles = nullptr;
};

}  // namespace

TEST(AxisCaptionsEnglish, ThePlotsShowTheLanguageInUseAndTheExportsKeepTheirTitles) {
    const Case cases[] = {
        {"G947",
         [] {
             return RunWindow<TfmG947>("G947", {{"MEASURE=?", "N"}, {"MIN_VALUE=?", "0"}}, {{1, 2, 3, 4}},
                                       1000000, 4, 2.4);
         },
         "n, 1/с", "t, с", "n, 1/s", "t, s", " t, s = 2.5\r\n n, 1/s = 3", "n, 1/s = 3", "t, s\tn, 1/s"},
        {"V647",
         [] {
             return RunWindow<TfmV647>("V647", {}, {{1.5, 2, 2.25, 3}}, 1000000, 4, 1.1);
         },
         "Напряжение U, В", "t, с", "Voltage U, V", "t, s", "Voltage U, V = 2.0\r\nt, s = 1.0",
         "Voltage U, V = 2.0", "t, s\tVoltage U, V"},
        // The sensor names its quantities and units itself: they stay as it writes them.
        {"V047",
         [] {
             return RunWindow<TfmV047>("V047",
                                       {{"SENSOR0=?", "0"},
                                        {"CAPTION0=?", "E"},
                                        {"UNITS0=?", "mV"},
                                        {"SENSOR1=?", "6"},
                                        {"CAPTION1=?", "a(N)"},
                                        {"UNITS1=?", "mol/l"}},
                                       {{125.73, 118.5}, {0.00001234, 0.0002}}, 1000000, 2, 0.5);
         },
         "E, mV", "t, с", "E, mV", "t, s", "E, mV = 125.73\r\na(N), mol/l = 1.23E-05\r\nt, s = 0.5",
         "E, mV = 125.73\ta(N), mol/l = 1.23E-05", "t, s\t1: E, mV\t2: a(N), mol/l"},
        // The accelerometer's readouts quote its quantities as its plot shows them.
        {"R747",
         [] {
             return RunWindow<TfmR747>("R747", {}, {{0.6, 3, -2.68, 1.5}, {0.8, 4, 0, 2}, {0, 0, 0, 0}},
                                       10000, 0.04, 0.02);
         },
         "a, м/с^2", "t, с", "a, m/s^2", "t, s",
         "ax, m/s^2 = -2.68\r\nay, m/s^2 = 0\r\naz, m/s^2 = 0\r\na, m/s^2 = 2.68\r\nt, s = 0.02",
         "ax, m/s^2 = -2.68\tay, m/s^2 = 0\taz, m/s^2 = 0\ta, m/s^2 = 2.68\t",
         "t, s\tax, m/s^2\tay, m/s^2\taz, m/s^2\ta, m/s^2",
         "X - Координата|Y - Координата|Z - Координата|Сумма|",
         "X coordinate|Y coordinate|Z coordinate|Sum|"},
        // The gyroscope's lines name their values at the marker in their legends; the export's column
        // titles take the names the lines keep.
        {"R777",
         [] {
             return RunWindow<TfmR777>("R777", {},
                                       {{0.6, 3, -2.68, 1.5},
                                        {0.8, 4, 0, 2},
                                        {0, 0, 0, 0},
                                        {0.1, 0.2, 0.3, 0.4},
                                        {1, 1, 1, 1},
                                        {-0.5, 0, 0.5, 1}},
                                       10000, 0.04, 0.02);
         },
         "a, м/с^2", "t, с", "a, m/s^2", "t, s",
         "ax, m/s^2 = -2.68\r\nay, m/s^2 = 0\r\naz, m/s^2 = 0\r\na, m/s^2 = 2.68\r\nt, s = 0.02",
         "ax, m/s^2 = -2.68\tay, m/s^2 = 0\taz, m/s^2 = 0\ta, m/s^2 = 2.68\t",
         "t, s\tax, m/s^2\tay, m/s^2\taz, m/s^2\ta, m/s^2\tAngular velocity X\tAngular velocity Y\tAngular "
         "velocity Z",
         "X - Координата=-2.68|Y - Координата=0|Z - Координата=0|Сумма=2.68|Угл. скорость X=0.3|"
         "Угл. скорость Y=1|Угл. скорость Z=0.5|",
         "X coordinate=-2.68|Y coordinate=0|Z coordinate=0|Sum=2.68|Angular velocity X=0.3|Angular velocity "
         "Y=1|"
         "Angular velocity Z=0.5|",
         "t, с\tax, м/с^2\tay, м/с^2\taz, м/с^2\ta, м/с^2\tУгл. скорость X\tУгл. скорость Y\tУгл. скорость "
         "Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const Switched run = c.run();
        const Seen& ru = run.russian;
        const Seen& en = run.english;
        // Russian: shown as kept, as the program writes it.
        EXPECT_EQ(ru.left, QString::fromUtf8(c.leftRussian));
        EXPECT_EQ(ru.bottom, QString::fromUtf8(c.bottomRussian));
        EXPECT_EQ(ru.leftKept, ru.left);
        EXPECT_EQ(ru.bottomKept, ru.bottom);
        // English: shown in English, kept as in Russian; the readouts quote what the plot shows.
        EXPECT_EQ(en.left, QString::fromUtf8(c.leftEnglish));
        EXPECT_EQ(en.bottom, QString::fromUtf8(c.bottomEnglish));
        EXPECT_EQ(en.leftKept, ru.leftKept);
        EXPECT_EQ(en.bottomKept, ru.bottomKept);
        EXPECT_EQ(en.readout.toStdString(), c.readoutEnglish);
        EXPECT_EQ(en.status.toStdString(), c.statusEnglish);
        // The export's lines, column titles first, byte for byte as in Russian.
        ASSERT_FALSE(ru.exported.isEmpty());
        EXPECT_TRUE(ru.exported.front().startsWith(QStringLiteral("t, с\t")))
            << ru.exported.front().toStdString();
        EXPECT_EQ(en.exported, ru.exported);
        // The table: the export's column titles in Russian, shown in the language in use.
        EXPECT_EQ(ru.table, ru.exported.front().split(u'\t', Qt::SkipEmptyParts).join(u'\t'));
        EXPECT_EQ(en.table.toStdString(), c.tableEnglish);
        EXPECT_EQ(run.russianAgain.table, ru.table);
        if (c.exportedTitles) {
            EXPECT_EQ(ru.exported.front().toStdString(), c.exportedTitles);
        }
        // A dependency names the first line's quantity as the export and the table title its column,
        // in the language in use; the name kept stays as in Russian.
        EXPECT_TRUE(ru.exported.front().section(u'\t', 1, 1).endsWith(ru.dependencyKept))
            << ru.dependencyKept.toStdString();
        EXPECT_EQ(ru.dependency, ru.dependencyKept);
        EXPECT_EQ(en.dependencyKept, ru.dependencyKept);
        EXPECT_TRUE(en.table.section(u'\t', 1, 1).endsWith(en.dependency)) << en.dependency.toStdString();
        // The plot painted anew with the switch, and back as it was with the return to Russian.
        EXPECT_TRUE(en.plot != ru.plot) << "the plot was not painted anew";
        EXPECT_EQ(run.russianAgain.left, ru.left);
        EXPECT_EQ(run.russianAgain.bottom, ru.bottom);
        EXPECT_EQ(run.russianAgain.readout, ru.readout);
        EXPECT_EQ(run.russianAgain.exported, ru.exported);
        // The legends: kept as the program writes them in either language, shown in English; the
        // legend box painted anew with the switch, and back as it was with the return to Russian.
        EXPECT_EQ(ru.legendsKept.toStdString(), c.legendsKept);
        EXPECT_EQ(ru.legends, ru.legendsKept);
        EXPECT_EQ(en.legendsKept, ru.legendsKept);
        EXPECT_EQ(en.legends.toStdString(), c.legendsEnglish);
        EXPECT_EQ(run.russianAgain.legends, ru.legends);
        EXPECT_EQ(ru.legendBox.isNull(), ru.legendsKept.isEmpty());
        if (!ru.legendBox.isNull()) {
            EXPECT_TRUE(en.legendBox != ru.legendBox) << "the legend box was not painted anew";
            EXPECT_TRUE(run.russianAgain.legendBox == ru.legendBox)
                << "the legend box did not show Russian again";
        }
        if (run.russianAgain.plot.size() == ru.plot.size()) {
            EXPECT_TRUE(run.russianAgain.plot == ru.plot) << "the plot did not show Russian again";
        }
    }
}

// A caption a scenario, a device or a person wrote shows as written in English too, however it reads; a
// copy of the axis's settings keeps which kind its caption is.
TEST(AxisCaptionsEnglish, AWrittenCaptionShowsAsWritten) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    Tsp_XYPlot plot(nullptr);
    plot.LeftAxis()->SetWrittenCaption(QStringLiteral("t, с"));
    plot.BottomAxis()->SetCaption(QStringLiteral("t, с"));
    EXPECT_EQ(plot.LeftAxis()->ShownCaption(), QStringLiteral("t, с"));
    EXPECT_EQ(plot.BottomAxis()->ShownCaption(), QStringLiteral("t, s"));
    Tsp_XYPlot copy(nullptr);
    copy.LeftAxis()->AssignSettings(*plot.LeftAxis());
    copy.BottomAxis()->AssignSettings(*plot.BottomAxis());
    EXPECT_EQ(copy.LeftAxis()->ShownCaption(), QStringLiteral("t, с"));
    EXPECT_EQ(copy.BottomAxis()->ShownCaption(), QStringLiteral("t, s"));
    // The same text made the program's own again shows in English.
    plot.LeftAxis()->SetCaption(QStringLiteral("t, с"));
    EXPECT_EQ(plot.LeftAxis()->ShownCaption(), QStringLiteral("t, s"));
}
