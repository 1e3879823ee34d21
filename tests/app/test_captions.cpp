// The program's Russian texts as a pupil reads them, over every text literal of the sources and the
// string table: no control's or action's internal name stands as a caption, no word mixes Cyrillic and
// Latin letters, a quantity's symbol is a Latin or Greek letter followed by a comma and its unit, and
// a unit is spelt in Cyrillic as the program spells it ("с", "В", "рад/с"; "°C", "ppm" and "FNU" aside).
// The English language file's texts, Russian-free and no internal names; and the file boxes' captions
// and filters, Russian as the sources write them and English where the English file is active.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <map>

#include "StringTable.h"

namespace {

struct Text {
    QString place;  // file:line
    QString text;   // the literal with its escapes read as blanks
};

// Calls take(place, source) for each source file under folder with the given name patterns, place being
// the file's path from folder.
template <typename Take>
void ForEachSource(const QString& folder, const QStringList& patterns, Take take) {
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        take(QDir(folder).relativeFilePath(path), QString::fromUtf8(file.readAll()));
    }
}

// Every double-quoted literal of the sources under folder, comments left out.
std::vector<Text> Literals(const QString& folder) {
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    static const QRegularExpression escape(QStringLiteral(R"re(\\[rnt"\\])re"));
    std::vector<Text> found;
    ForEachSource(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                  [&](const QString& place, const QString& source) {
                      const QStringList lines = source.split(u'\n');
                      for (qsizetype n = 0; n < lines.size(); ++n) {
                          const QString line = lines[n];
                          if (line.trimmed().startsWith(QStringLiteral("//"))) continue;
                          for (auto m = literal.globalMatch(line); m.hasNext();)
                              found.push_back({place + u':' + QString::number(n + 1),
                                               m.next().captured(1).replace(escape, QStringLiteral("\t"))});
                      }
                  });
    return found;
}

// The captions the sources give controls and actions: the first literal of a caption setter, and the
// caption of an action table's row.
QStringList CaptionLiterals(const QString& folder) {
    static const QRegularExpression caption(QStringLiteral(
        R"re((?:setText|SetCaption|setWindowTitle|setToolTip|setStatusTip|setTitle|addRow)\(\s*(?:QStringLiteral\()?"([^"]*)"|TARVEL_\w*ACTION\([^)]*\),\s*"([^"]*)")re"));
    QStringList found;
    ForEachSource(folder, {QStringLiteral("*.cpp")}, [&](const QString& place, const QString& source) {
        for (auto m = caption.globalMatch(source); m.hasNext();) {
            const QRegularExpressionMatch c = m.next();
            found << place + QStringLiteral(": ") + (c.captured(1).isNull() ? c.captured(2) : c.captured(1));
        }
    });
    return found;
}

// What a Russian text does wrong, or nothing.
QStringList Faults(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[а-яёА-ЯЁ]"));
    static const QRegularExpression word(QStringLiteral("[A-Za-zа-яёА-ЯЁ]+"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // A lone Cyrillic letter standing as a quantity's symbol before its unit: "т, %".
    static const QRegularExpression cyrillicSymbol(QStringLiteral("(?<![\\wа-яёА-ЯЁ])[а-яёА-ЯЁ]\\d*, "));
    // A Latin symbol and a Cyrillic unit without the comma between them: "wy рад/с =".
    static const QRegularExpression noComma(
        QStringLiteral("(?<![\\wа-яёА-ЯЁ])[A-Za-z]\\w{0,3} [а-яё][а-яё/]*(?: =|$)"));
    // A caption "<symbol>, <unit>", alone or between tabs, or a prompt's unit: "U, B", "потенциал, B:".
    static const QRegularExpression caption(
        QStringLiteral("^\\s*[A-Za-zα-ωΑ-Ωа-яёА-ЯЁ][\\w()]{0,5}, (\\S+?)(?: =.*)?\\s*$"));
    static const QRegularExpression latinUnit(QStringLiteral(", ([A-Za-z]{1,2})(?=$|[ :=])"));
    static const QStringList latinUnits = {QStringLiteral("°C"), QStringLiteral("ppm"),
                                           QStringLiteral("FNU")};
    QStringList faults;
    for (const QString& part : text.split(u'\t')) {
        if (const QRegularExpressionMatch c = caption.match(part);
            c.hasMatch() && latin.match(c.captured(1)).hasMatch() && !latinUnits.contains(c.captured(1)))
            faults << QStringLiteral("unit in Latin letters: ") + c.captured(1);
    }
    if (!cyrillic.match(text).hasMatch()) return faults;
    for (auto m = word.globalMatch(text); m.hasNext();) {
        const QString w = m.next().captured();
        if (cyrillic.match(w).hasMatch() && latin.match(w).hasMatch())
            faults << QStringLiteral("mixed word: ") + w;
    }
    if (cyrillicSymbol.match(text).hasMatch()) faults << QStringLiteral("Cyrillic symbol");
    if (noComma.match(text).hasMatch()) faults << QStringLiteral("symbol and unit without a comma");
    for (auto m = latinUnit.globalMatch(text); m.hasNext();)
        faults << QStringLiteral("unit in Latin letters: ") + m.next().captured(1);
    return faults;
}

}  // namespace

TEST(Captions, TheRulesFindWhatAPupilReadsWrong) {
    const struct {
        const char* text;
        bool wrong;
    } cases[] = {
        {"V, л/с", false},     {"t, °C", false},    {"wy, рад/с = ", false},         {"I, мА", false},
        {"V, л/c", true},      {"ф, B = ", true},   {"wy рад/с = ", true},           {"т, %", true},
        {"I, мA", true},       {"U, B", true},      {"Введите потенциал, B:", true}, {"Х, мм", true},
        {"Vx + Vо = 0", true}, {"CO2, ppm", false}, {"Vx + Vo = 0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!Faults(QString::fromUtf8(c.text)).isEmpty(), c.wrong) << c.text;
}

// Every Russian text of the sources and of the string table.
TEST(Captions, RussianTextsUseCyrillicLettersAndTheProgramsUnitSpelling) {
    const std::vector<Text> literals = Literals(QStringLiteral(TARVEL_SOURCE_FOLDER));
    ASSERT_GT(literals.size(), 1000u);
    for (const Text& t : literals) {
        const QStringList faults = Faults(t.text);
        EXPECT_TRUE(faults.isEmpty()) << t.place.toStdString() << ": " << t.text.toStdString() << " ("
                                      << faults.join(QStringLiteral(", ")).toStdString() << ')';
    }
    for (int id = 0; id < 100000; ++id) {
        const QString text = LoadStr(id);
        if (text.isEmpty()) continue;
        const QStringList faults =
            Faults(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\t")));
        EXPECT_TRUE(faults.isEmpty()) << "string " << id << ": " << text.toStdString();
    }
}

// The demo's simulated sensors name their units as the program spells them, as a real sensor does: the
// windows that show a sensor's own unit show these.
TEST(Captions, TheDemoSensorsUnitsAreSpeltAsTheProgramSpellsThem) {
    static const QRegularExpression units(QStringLiteral("^\\s*(?:ch\\d+\\.|sub_)?units\\s*=\\s*(.*)$"));
    QFile file(QStringLiteral(TARVEL_DEMO_DEVICES));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int seen = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QRegularExpressionMatch m = units.match(line);
        if (!m.hasMatch()) continue;
        for (const QString& unit : m.captured(1).split(QStringLiteral(", "))) {
            ++seen;
            // Read as the caption a window makes of it.
            const QString caption = QStringLiteral("X, ") + unit.trimmed();
            EXPECT_TRUE(Faults(caption).isEmpty() &&
                        Faults(QStringLiteral("Объем, ") + unit.trimmed()).isEmpty())
                << line.toStdString();
        }
    }
    EXPECT_GT(seen, 20);
}

// No control or action is captioned with its internal name ("acFixTool", "tbExport").
TEST(Captions, NoCaptionIsAnInternalName) {
    static const QRegularExpression internal(
        QStringLiteral("^(?:ac|tb|sb|bb|cb|btn|lbe|ed|fm|pn)[A-Z]\\w*$"));
    const QStringList captions = CaptionLiterals(QStringLiteral(TARVEL_SOURCE_FOLDER));
    ASSERT_GT(captions.size(), 300);
    for (const QString& c : captions)
        EXPECT_FALSE(internal.match(c.section(QStringLiteral(": "), 1)).hasMatch()) << c.toStdString();
}

namespace {

// The texts of a language file by section and key, comments and the header left out.
std::map<QString, QString> LanguageTexts(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    std::map<QString, QString> texts;
    QString section;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[')) {
            section = line.mid(1, line.indexOf(u']') - 1);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && section.compare(QStringLiteral("Language"), Qt::CaseInsensitive) != 0)
            texts[section + u'/' + line.left(eq)] = line.mid(eq + 1);
    }
    return texts;
}

// The captions and filter lists the sources give file boxes: the literals handed to the program's open
// and save boxes and to a file box made in place, and the constants of captions and filters they hand
// over by name; as "file: text". A default extension ("txt") is no caption.
QStringList FileBoxLiterals(const QString& folder) {
    static const QRegularExpression call(
        QStringLiteral(R"(\b(?:OpenFileDialog|SaveFileDialog|QFileDialog\s+\w+)\s*\()"));
    static const QRegularExpression constant(QStringLiteral(
        R"re(\b(?:k\w*(?:Title|Filter)|filter)\s*=\s*QStringLiteral\("((?:[^"\\\n]|\\.)*)"\))re"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    static const QRegularExpression extension(QStringLiteral("^[a-z0-9]{1,4}$"));
    QStringList found;
    ForEachSource(folder, {QStringLiteral("*.cpp")}, [&](const QString& file, const QString& source) {
        const QString place = file + QStringLiteral(": ");
        for (auto m = constant.globalMatch(source); m.hasNext();) found << place + m.next().captured(1);
        for (auto m = call.globalMatch(source); m.hasNext();) {
            // The call's arguments, up to its closing parenthesis.
            const qsizetype start = m.next().capturedEnd();
            qsizetype i = start;
            for (int depth = 1; i < source.size() && depth > 0; ++i) {
                if (source[i] == u'"') {
                    while (++i < source.size() && source[i] != u'"') i += source[i] == u'\\';
                } else if (source[i] == u'(') {
                    ++depth;
                } else if (source[i] == u')') {
                    --depth;
                }
            }
            const QString args = source.mid(start, i - start);
            for (auto l = literal.globalMatch(args); l.hasNext();) {
                const QString text = l.next().captured(1);
                if (!extension.match(text).hasMatch()) found << place + text;
            }
        }
    });
    found.removeDuplicates();
    return found;
}

// A caption alone, or each filter's name of a filter list ("Текстовые файлы (*.txt);;Все файлы (*.*)").
QStringList FileBoxNames(const QString& text) {
    if (!text.contains(QStringLiteral("(*"))) return {text};
    QStringList names;
    for (const QString& filter : text.split(QStringLiteral(";;")))
        names << filter.left(filter.lastIndexOf(QStringLiteral(" (")));
    return names;
}

}  // namespace

// English mode: every text of the English language file is English (no Russian letter) and none is a
// control's or action's internal name; the start screen's words and the chapters' names among them.
TEST(Captions, TheEnglishTextsAreEnglishAndNoInternalName) {
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    static const QRegularExpression internal(
        QStringLiteral("^&?(?:ac|tb|sb|bb|cb|btn|lbe|ed|fm|pn|mi|lb)[A-Z]\\w*$"));
    const std::map<QString, QString> english = LanguageTexts(QStringLiteral(TARVEL_ENGLISH_LNG));
    ASSERT_GT(english.size(), 50u);
    for (const auto& [key, text] : english) {
        EXPECT_FALSE(cyrillic.match(text).hasMatch()) << key.toStdString() << ": " << text.toStdString();
        EXPECT_FALSE(internal.match(text).hasMatch()) << key.toStdString() << ": " << text.toStdString();
    }
    for (int id = 5100; id <= 5107; ++id)
        EXPECT_EQ(english.count(QStringLiteral("Strings/%1").arg(id)), 1u)
            << "the start screen's string " << id;
    // Every entry of the string table: a box or a window of English mode tells nothing in Russian.
    for (int id = 0; id < 100000; ++id) {
        if (!LoadStr(id).isEmpty()) {
            EXPECT_EQ(english.count(QStringLiteral("Strings/%1").arg(id)), 1u)
                << "string " << id << ": " << LoadStr(id).toStdString();
        }
    }
}

// Each file box's caption and each of its filters' names is Russian as the sources write it and an entry
// of the string table that the English file gives in English, so a file box speaks the language in use.
TEST(Captions, TheFileBoxesCaptionsAndFiltersSpeakTheLanguageInUse) {
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    const QStringList literals = FileBoxLiterals(QStringLiteral(TARVEL_SOURCE_FOLDER));
    ASSERT_GT(literals.size(), 15);
    std::vector<int> overridden;
    for (const auto& [key, text] : LanguageTexts(QStringLiteral(TARVEL_ENGLISH_LNG)))
        if (key.startsWith(QStringLiteral("Strings/"))) {
            overridden.push_back(key.section(u'/', 1).toInt());
            OverrideStr(overridden.back(), text);
        }
    for (const QString& l : literals)
        for (const QString& name : FileBoxNames(l.section(QStringLiteral(": "), 1))) {
            EXPECT_TRUE(cyrillic.match(name).hasMatch() && Faults(name).isEmpty())
                << "not Russian: " << l.toStdString();
            const QString english = ActiveStrOf(name);
            EXPECT_TRUE(english != name && !cyrillic.match(english).hasMatch())
                << "no English text for \"" << name.toStdString() << "\" of " << l.toStdString();
        }
    for (int id : overridden) OverrideStr(id, QString());
}
