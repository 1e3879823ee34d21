// The combined-sensor windows in English mode: every model's own controls (modes, pages, tips) speak
// English; the value list names the channels in the language in use, switched while the window is
// open, while the state keeps the names as the program writes them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <optional>

#include "SensorWindowEnglish.h"
#include "TValueListEditor.h"
#include "TfmTable.h"
#include "TfmW747.h"
#include "TfmW749.h"
#include "Tsp_XYLine.h"
#include "WhenModal.h"

namespace {

class MultiChannelWindowEnglish : public testing::TestWithParam<SensorWindowCase> {};

TEST_P(MultiChannelWindowEnglish, ItsOwnControlsSpeakEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(GetParam());
    // The calibrated windows' common parts answer to that family's test.
    const QStringList russian = Except(RussianOnScreen(bench.window), kCalibratedFormParts);
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, MultiChannelWindowEnglish,
                         testing::Values(WindowOf<TfmW747>("W747"), WindowOf<TfmW749>("W749")),
                         [](const testing::TestParamInfo<SensorWindowCase>& info) {
                             return std::string(info.param.model);
                         });

// Started, a combined sensor's lines name its channels in their legends: its own channel names in
// English and the scales as the device gives them, while the legends the lines keep stay as the
// program writes them.
TEST(MultiChannelLegendsEnglish, TheChannelsOwnNamesShowInEnglish) {
    EnglishMode english;
    ASSERT_TRUE(english.Active());
    EnglishWindowBench bench(WindowOf<TfmW747>("W747"));
    auto* w = static_cast<TfmW747*>(bench.window);
    w->Init();
    QApplication::processEvents();
    QStringList shown, kept;
    for (const tMultiSensorInfo& c : w->FChannels) {
        shown << c.Line->ShownLegend();
        kept << c.Line->Legend();
    }
    EXPECT_EQ(shown.join(u'|').toStdString(),
              " Temperature [0 .. 100]| Pressure [0 .. 100]| Acidity (pH) [0 .. 100]| Illuminance [0 .. 100]|"
              " Relative humidity [0 .. 100]");
    EXPECT_EQ(
        kept.join(u'|').toStdString(),
        " Температура [0 .. 100]| Давление [0 .. 100]| Кислотность (pH) [0 .. 100]| Освещенность [0 .. 100]|"
        " Отн. влажность [0 .. 100]");
}

// The channel list and the channel switch name the program's own channels in the language in use,
// switched while the window is open.
TEST(MultiChannelWindowEnglish, TheChannelListAndSwitchNameTheChannelsInTheLanguageInUse) {
    EnglishWindowBench bench(WindowOf<TfmW749>("W749"));
    auto* w = static_cast<TfmMultiChannel*>(bench.window);
    w->show();
    QApplication::processEvents();
    const auto shown = [w] {
        QStringList list, entries;
        for (int i = 0; i < w->chList->count(); ++i) list << w->chList->item(i)->text();
        for (int i = 0; i < w->cbChannel->count(); ++i) entries << w->cbChannel->itemText(i);
        return (list.join(u'|') + QStringLiteral(" / ") + entries.join(u'|')).toStdString();
    };
    const std::string russian =
        "Температура|Кислотность (pH)|Освещенность|Отн. влажность / "
        "Температура|Кислотность (pH)|Освещенность|Отн. влажность";
    EXPECT_EQ(shown(), russian);
    {
        EnglishMode english;
        ASSERT_TRUE(english.Active());
        EXPECT_EQ(shown(),
                  "Temperature|Acidity (pH)|Illuminance|Relative humidity / "
                  "Temperature|Acidity (pH)|Illuminance|Relative humidity");
    }
    EXPECT_EQ(shown(), russian);
}

// "Таблица" pressed before the sensor has captioned its channels opens the table, a channel without a
// caption titled as the value list names its row, in the language in use; no box comes instead.
TEST(MultiChannelWindowEnglish, TheTableOpensBeforeTheChannelsAreCaptioned) {
    struct Case {
        SensorWindowCase window;
        bool english;
        const char* titles;  // TAB-separated
    };
    const Case cases[] = {
        {WindowOf<TfmW747>("W747"), false,
         "t, с\tТемпература\tДавление\tКислотность (pH)\tОсвещенность\tОтн. влажность"},
        {WindowOf<TfmW747>("W747"), true,
         "t, s\tTemperature\tPressure\tAcidity (pH)\tIlluminance\tRelative humidity"},
        {WindowOf<TfmW749>("W749"), false,
         "t, с\tТемпература, °С\tКислотность (pH)\tОсвещенность, лк\tОтн. влажность, %"},
        {WindowOf<TfmW749>("W749"), true,
         "t, s\tTemperature, °C\tAcidity (pH)\tIlluminance, lx\tRelative humidity, %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window.model) + (c.english ? " English" : " Russian"));
        std::optional<EnglishMode> english;
        if (c.english) english.emplace();
        ScriptedAnswerer answers;
        EnglishWindowBench bench(c.window);
        auto* w = bench.window;
        w->show();
        QApplication::processEvents();
        QStringList titles;
        WhenModal<TfmTable>([&titles](TfmTable* table) {
            const QAbstractItemModel* grid = table->findChild<QAbstractItemView*>()->model();
            for (int col = 0; col < grid->columnCount(); ++col)
                titles << grid->headerData(col, Qt::Horizontal).toString();
            table->reject();
        });
        EXPECT_TRUE(w->alTools->Trigger(w->acToolsTable));
        QApplication::processEvents();
        QStringList boxes;
        for (const auto& call : answers.Calls()) boxes << call.text;
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(titles.join(u'\t').toStdString(), c.titles);
        // The export keeps the header as the window writes it.
        QStringList exported;
        w->ExportToList(&exported);
        EXPECT_FALSE(exported.value(0).contains(QStringLiteral("Температура")));
    }
}

struct ValueRows {
    const char* model;
    std::function<TfmMultiChannel*(QWidget*)> make;
    const char* russian;  // the rows' names, one a line (UTF-8)
    const char* english;
};

// The names the value list shows, one a line, and its rows as the state tells them.
QString ShownNames(TfmMultiChannel* w) {
    QStringList names;
    for (int r = 0; r < w->vleData->rowCount(); ++r) names << w->vleData->item(r, 0)->text();
    return names.join(u'\n');
}

QString StateNames(TfmMultiChannel* w) {
    QStringList names;
    for (const QJsonValue v : w->State().value(QStringLiteral("values")).toArray())
        names << v.toString().section(u'=', 0, 0);
    return names.join(u'\n');
}

TEST(MultiChannelWindowEnglish, TheValueListNamesTheChannelsInTheLanguageInUse) {
    const ValueRows cases[] = {
        {"W747", [](QWidget* o) -> TfmMultiChannel* { return new TfmW747(o); },
         "Температура, °С\nДавление, кПа\nКислотность (pH)\nОсвещенность, лк\nОтн. влажность, %",
         "Temperature, °C\nPressure, kPa\nAcidity (pH)\nIlluminance, lx\nRelative humidity, %"},
        {"W749", [](QWidget* o) -> TfmMultiChannel* { return new TfmW749(o); },
         "Температура, °С\nКислотность (pH)\nОсвещенность, лк\nОтн. влажность, %",
         "Temperature, °C\nAcidity (pH)\nIlluminance, lx\nRelative humidity, %"},
    };
    for (const ValueRows& c : cases) {
        SCOPED_TRACE(c.model);
        EnglishWindowBench bench({c.model, c.make});
        auto* w = static_cast<TfmMultiChannel*>(bench.window);
        w->show();
        QApplication::processEvents();
        const QString russian = QString::fromUtf8(c.russian);
        EXPECT_EQ(ShownNames(w), russian);
        {
            EnglishMode english;
            ASSERT_TRUE(english.Active());
            EXPECT_EQ(ShownNames(w), QString::fromUtf8(c.english));
            EXPECT_EQ(StateNames(w), russian);
            EXPECT_EQ(w->vleData->Key(0), russian.section(u'\n', 0, 0));
        }
        EXPECT_EQ(ShownNames(w), russian);
        EXPECT_EQ(StateNames(w), russian);
    }
}

}  // namespace
