// The program's Russian texts as a pupil reads them, over every text literal of the sources and the
// string table: no control's or action's internal name stands as a caption, no word mixes Cyrillic and
// Latin letters, a quantity's symbol is a Latin or Greek letter followed by a comma and its unit, and
// a unit is spelt in Cyrillic as the program spells it ("с", "В", "рад/с"; "°C", "ppm" and "FNU" aside).
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "StringTable.h"

namespace {

struct Text {
    QString place;  // file:line
    QString text;   // the literal with its escapes read as blanks
};

// Every double-quoted literal of the sources under folder, comments left out.
std::vector<Text> Literals(const QString& folder) {
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    static const QRegularExpression escape(QStringLiteral(R"re(\\[rnt"\\])re"));
    std::vector<Text> found;
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype n = 0; n < lines.size(); ++n) {
            const QString line = lines[n];
            if (line.trimmed().startsWith(QStringLiteral("//"))) continue;
            for (auto m = literal.globalMatch(line); m.hasNext();)
                found.push_back({QDir(folder).relativeFilePath(path) + u':' + QString::number(n + 1),
                                 m.next().captured(1).replace(escape, QStringLiteral("\t"))});
        }
    }
    return found;
}

// The captions the sources give controls and actions: the first literal of a caption setter, and the
// caption of an action table's row.
QStringList CaptionLiterals(const QString& folder) {
    static const QRegularExpression caption(QStringLiteral(
        R"re((?:setText|SetCaption|setWindowTitle|setToolTip|setStatusTip|setTitle|addRow)\(\s*(?:QStringLiteral\()?"([^"]*)"|TARVEL_\w*ACTION\([^)]*\),\s*"([^"]*)")re"));
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (auto m = caption.globalMatch(source); m.hasNext();) {
            const QRegularExpressionMatch c = m.next();
            found << QDir(folder).relativeFilePath(path) + QStringLiteral(": ") +
                         (c.captured(1).isNull() ? c.captured(2) : c.captured(1));
        }
    }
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
