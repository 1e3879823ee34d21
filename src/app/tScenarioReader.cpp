#include "tScenarioReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <QRegularExpression>
#include <QSet>

#include "CharSearch.h"
#include "Cp1251.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "Settings.h"
#include "StringList.h"
#include "StringTable.h"
#include "TextFile.h"
#include "Utils.h"
#include "tBoundedInt.h"
#include "tFileStamp.h"

namespace {

// Scenarios and experiment lists are Windows-1251 text: one saved in UTF-8 would show its Russian
// names garbled, so it is refused with what to do.
QString Utf8Refusal(const QString& fileName) {
    return LoadStr(6104).arg(fileName);
}

int IntOr(const QStringList& lines, const QString& name, int def) {
    int v = 0;
    return strlist::IndexOfName(lines, name) >= 0 && ParseSettingInt(strlist::Value(lines, name), v) ? v
                                                                                                     : def;
}

// A count of a scenario's processing sections, by a pattern of its key, with the most its use can bear.
struct CountKey {
    CountKey(const char* key, tBoundedInt b)
        : pattern(QRegularExpression::anchoredPattern(QString::fromLatin1(key)),
                  QRegularExpression::CaseInsensitiveOption),
          bound(b) {}
    QRegularExpression pattern;
    tBoundedInt bound;
};

using R = tScenarioReader;

// Counts of [Process].
const std::vector<CountKey>& ProcessCounts() {
    static const std::vector<CountKey> keys{
        {"ChartCount", {0, R::kMaxCharts, 0}},
        {"Chart\\d+_FunctionCount", {0, R::kMaxFunctions, 0}},
        // Hatch strokes per segment of the area under a chart; the area reads a value not above 0 as 5.
        {"Chart\\d+_SumIntervalCount", {1, R::kMaxStrokes, 5}},
        {"Chart\\d+_[XY]_TickCount", {0, R::kMaxTicks, 11}},
    };
    return keys;
}

// Counts of [Table] and [Statistic].
const std::vector<CountKey>& TableCounts() {
    static const std::vector<CountKey> keys{
        {"FieldCount", {0, R::kMaxFields, 0}},
        {"RecordCount", {0, R::kMaxRecords, 0}},  // stored rows of the edit mode
        {"FooterRowCount", {0, R::kMaxFooters, 0}},
        {"Field\\d+_FooterCount", {0, R::kMaxFooters, 0}},
        {"CheckValuesCount", {0, R::kMaxChecks, 0}},
        {"_Linearization.*_Count", {0, R::kMaxFunctions, 0}},  // a linearization column's formulas
    };
    return keys;
}

// Holds the value of line i within the bound; the list is written only where the line changes, so a
// section shared with the file read is not copied for its counts.
void HoldLine(QStringList& lines, qsizetype i, const tBoundedInt& bound, const QString& file,
              const QString& section, QStringList* notes) {
    QString line = lines.at(i);
    bound.Hold(line, file, section, notes);
    if (line != lines.at(i)) lines[i] = line;
}

// Holds every count of the section's lines within its bound; the first of equal keys is the one read.
void HoldCounts(QStringList& lines, const std::vector<CountKey>& keys, const QString& file,
                const QString& section, QStringList* notes) {
    QSet<QString> seen;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only a key that ends in "Count" can be one; a table's many Data rows are passed at once,
        // without a copy of their names.
        const qsizetype eq = charsearch::IndexOf(lines.at(i), u'=');
        // A name's last letter first: only "t" or "T" folds to "t".
        if (eq < 5 || (lines.at(i).at(eq - 1) != u't' && lines.at(i).at(eq - 1) != u'T') ||
            !QStringView(lines.at(i)).left(eq).endsWith(u"Count", Qt::CaseInsensitive))
            continue;
        const QString name = lines.at(i).left(eq);
        const QString folded = name.toLower();
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        for (const CountKey& k : keys)
            if (k.pattern.match(name).hasMatch()) {
                HoldLine(lines, i, k.bound, file, section, notes);
                break;
            }
    }
}

// Holds the section's stored rows within the cell budget its (already held) field count leaves.
void HoldCells(QStringList& lines, const QString& file, const QString& section, QStringList* notes) {
    const int fields = std::max(1, StrToIntDef(strlist::Value(lines, QStringLiteral("FieldCount")), 0));
    const int i = strlist::IndexOfName(lines, QStringLiteral("RecordCount"));
    if (i < 0) return;
    HoldLine(lines, i, tBoundedInt{0, std::min(R::kMaxRecords, R::kMaxTableCells / fields), 0}, file, section,
             notes);
}

void ReadReal(const QStringList& lines, const QString& name, double& field) {
    double v = 0;
    if (strlist::IndexOfName(lines, name) >= 0 &&
        TryStrToFloatAnySep(strlist::Value(lines, name).trimmed(), &v))
        field = v;
}

// The entry of a folder whose name matches without regard to case; the exact name first.
QString MatchEntry(const QString& folder, const QString& name) {
    const QString exact = folder + u'/' + name;
    if (QFileInfo::exists(exact)) return exact;
    const QStringList entries = QDir(folder.isEmpty() ? QStringLiteral("/") : folder)
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return folder + u'/' + e;
    return QString();
}

}  // namespace

QString tScenarioReader::ResolvePath(const QString& folder, const QString& path) {
    const QString found = ResolveNewPath(folder, path);
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

QString tScenarioReader::ResolveNewPath(const QString& folder, const QString& path) {
    QString p = path.trimmed();
    p.replace(u'\\', u'/');
    if (p.isEmpty()) return QString();
    const bool absolute = p.startsWith(u'/');
    QString current = absolute ? QString() : QDir(folder).absolutePath();
    if (current == QLatin1String("/")) current.clear();
    const QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            current = current.left(std::max<qsizetype>(0, current.lastIndexOf(u'/')));
            continue;
        }
        const QString next = MatchEntry(current, part);
        if (next.isEmpty() && i + 1 == parts.size() &&
            QFileInfo(current.isEmpty() ? QStringLiteral("/") : current).isDir())
            return current + u'/' + part;
        if (next.isEmpty()) return QString();
        current = next;
    }
    return current;
}

std::vector<tScenarioReader::ListEntry> tScenarioReader::ReadList(const QString& listFile,
                                                                  const QString& folder,
                                                                  std::vector<ListProblem>* problems) {
    const QByteArray bytes = textfile::ReadBounded(listFile, kMaxListBytes);
    if (cp1251::LooksLikeUtf8(bytes)) throw EFOpenError(Utf8Refusal(listFile));
    const QStringList lines = strlist::SplitLines(cp1251::Decode(bytes));
    const QString listName = QFileInfo(listFile).fileName();
    auto problem = [&](int number, const QString& text) {
        if (problems)
            problems->push_back({number, LoadStr(6105).arg(listName, QString::number(number), text)});
    };
    std::vector<ListEntry> entries;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int number = int(i + 1);
        if (line.trimmed().isEmpty()) continue;
        const qsizetype eq = line.indexOf(u'=');
        int id = 0;
        if (eq < 0 || !ParseSettingInt(line.left(eq), id)) {
            // Only the start of a long line: a damaged file may hold one line of any length.
            QString shown = line.trimmed();
            if (shown.size() > kShownLineLength) shown = shown.left(kShownLineLength) + QStringLiteral("...");
            problem(number, LoadStr(6106).arg(shown));
            continue;
        }
        if (id == -1) continue;  // a line switched off on purpose
        const QString path = line.mid(eq + 1);
        if (ResolvePath(folder, path).isEmpty()) {
            // A folder, a pipe or a device under the name is there, but is no scenario file.
            const QString there = ResolveNewPath(folder, path);
            if (!there.isEmpty() && QFileInfo::exists(there))
                problem(number, LoadStr(6107).arg(QString::number(id), path));
            else
                problem(number, LoadStr(6108).arg(QString::number(id), path));
            continue;
        }
        entries.push_back({id, path, number});
    }
    return entries;
}

QString tScenarioReader::EntryName(const QString& listFile, const ListEntry& entry) {
    // One multi-argument arg(), so a '%' in a name is never taken for a place marker.
    return LoadStr(6109).arg(QFileInfo(listFile).fileName(), QString::number(entry.line), entry.path);
}

QString tScenarioReader::ScenarioPath(const QString& folder, const QString& listPath) {
    const QString found = ResolveNewPath(folder, listPath);
    if (!found.isEmpty()) return found;
    const QString p = QString(listPath).replace(u'\\', u'/');
    return QDir::cleanPath(p.startsWith(u'/') ? p : QDir(folder).filePath(p));
}

QString tScenarioReader::ReadScenario(std::map<int, tMyExperiment>& experiments, int id,
                                      const QString& fileName, QStringList* notes, const tMyExperiment* held) {
    if (held && held->ID == id && held->Stamp.exists && held->FileName == fileName &&
        held->Stamp.Vouches(held->ReadNs) && tFileStamp::Of(fileName) == held->Stamp) {
        experiments[id] = *held;
        if (notes) *notes = held->Notes;
        return QString();
    }
    try {
        QStringList found;
        LoadExperiment(experiments, id, fileName, &found);
        if (notes) *notes = found;
    } catch (const std::exception& e) {
        return dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                  : QString::fromLocal8Bit(e.what());
    }
    return QString();
}

void tScenarioReader::ReadChapter(const QString& listFile, const QString& folder,
                                  std::map<int, tMyExperiment>& experiments,
                                  std::vector<ListProblem>& problems, size_t* noteCount,
                                  const std::map<int, tMyExperiment>* held) {
    std::map<int, int> usedLine;  // id -> the list line whose scenario was read without an error
    for (const auto& entry : ReadList(listFile, folder, &problems)) {
        const QString name = EntryName(listFile, entry) + QStringLiteral(": ");
        if (auto used = usedLine.find(entry.id); used != usedLine.end()) {
            problems.push_back({entry.line, name + LoadStr(6110).arg(entry.id).arg(used->second)});
            continue;
        }
        QStringList notes;
        const auto before = held ? held->find(entry.id) : std::map<int, tMyExperiment>::const_iterator();
        const tMyExperiment* earlier = held && before != held->end() ? &before->second : nullptr;
        const QString error =
            ReadScenario(experiments, entry.id, ScenarioPath(folder, entry.path), &notes, earlier);
        if (error.isEmpty())
            usedLine[entry.id] = entry.line;
        else
            problems.push_back({entry.line, name + error});
        for (const QString& note : notes) problems.push_back({entry.line, note});
        if (noteCount) *noteCount += size_t(notes.size());
    }
    // A broken scenario cannot be chosen: it leaves the map.
    for (auto it = experiments.begin(); it != experiments.end();)
        it = usedLine.count(it->first) ? std::next(it) : experiments.erase(it);
    std::stable_sort(problems.begin(), problems.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
}

void tScenarioReader::LoadSensor(const TIniFile& ini, const QString& section, tMySensor& sensor,
                                 QStringList* notes) {
    tMySensor s;
    s.FileName = ini.FileName();
    s.Section = section;
    const QStringList lines = ini.ReadSectionValues(section);
    s.Name = strlist::Value(lines, QStringLiteral("Name"));
    s.AltSensor = strlist::Value(lines, QStringLiteral("AltSensor"));
    s.ID = IntOr(lines, QStringLiteral("ID"), -1);
    s.Freq = tBoundedInt(1, kMaxPeriod, s.Freq)
                 .Read(lines, QStringLiteral("Freq"), ini.FileName(), section, notes);
    if (strlist::IndexOfName(lines, QStringLiteral("FormatX")) >= 0)
        s.FormatX = strlist::Value(lines, QStringLiteral("FormatX"));
    if (strlist::IndexOfName(lines, QStringLiteral("FormatY")) >= 0)
        s.FormatY = strlist::Value(lines, QStringLiteral("FormatY"));
    ReadReal(lines, QStringLiteral("Min"), s.Min);
    ReadReal(lines, QStringLiteral("Max"), s.Max);
    ReadReal(lines, QStringLiteral("MinX"), s.MinX);
    ReadReal(lines, QStringLiteral("MaxX"), s.MaxX);
    s.Params = ini.ReadSectionValues(section + QStringLiteral("_Params"));
    sensor = s;
}

void tScenarioReader::LoadExperiment(std::map<int, tMyExperiment>& experiments, int id,
                                     const QString& fileName, QStringList* notes) {
    tMyExperiment& e = experiments[id];
    e = tMyExperiment();
    e.ID = id;
    e.FileName = fileName;
    // Taken before the reading: a write while it reads changes the stamp.
    const tFileStamp stamp = tFileStamp::Of(fileName);
    const qint64 readNs = tFileStamp::NowNs();
    QStringList ownNotes;
    if (!notes) notes = &ownNotes;
    const qsizetype firstNote = notes->size();
    // A file not there is empty: it has no [General] section, which names it below.
    const QByteArray bytes = QFileInfo::exists(fileName) ? textfile::ReadBounded(fileName, kMaxScenarioBytes)
                                                         : QByteArray();
    if (cp1251::LooksLikeUtf8(bytes)) throw EFOpenError(Utf8Refusal(fileName));
    const TIniFile ini(fileName, bytes);
    const QStringList general = ini.ReadSectionValues(QStringLiteral("General"));
    e.ParentID = IntOr(general, QStringLiteral("ParentID"), -1);
    e.Name = strlist::Value(general, QStringLiteral("Name"));
    e.Visible = IntOr(general, QStringLiteral("Visible"), 1) == 1;
    const int count = IntOr(general, QStringLiteral("SensorCount"), -1);

    e.SourceData = ini.ReadSectionValues(QStringLiteral("SourceData"));
    e.TempData = ini.ReadSectionValues(QStringLiteral("TempData"));
    e.Measure = ini.ReadSectionValues(QStringLiteral("Measure"));
    e.Process = ini.ReadSectionValues(QStringLiteral("Process"));
    e.Table = ini.ReadSectionValues(QStringLiteral("Table"));
    e.Statistic = ini.ReadSectionValues(QStringLiteral("Statistic"));
    // The windows that build charts, lists and rows from these counts read them held within bounds.
    HoldCounts(e.Process, ProcessCounts(), fileName, QStringLiteral("Process"), notes);
    HoldCounts(e.Table, TableCounts(), fileName, QStringLiteral("Table"), notes);
    HoldCounts(e.Statistic, TableCounts(), fileName, QStringLiteral("Statistic"), notes);
    HoldCells(e.Table, fileName, QStringLiteral("Table"), notes);
    HoldCells(e.Statistic, fileName, QStringLiteral("Statistic"), notes);

    // A file that is no scenario (damaged, or not there at all) has no General section.
    if (!ini.SectionExists(QStringLiteral("General"))) throw Exception(LoadStr(6111).arg(id));
    if (e.ParentID == id) throw Exception(LoadStr(6112).arg(id));
    // An absent count makes a group; a count that is given must be a number of sensors.
    if (strlist::IndexOfName(general, QStringLiteral("SensorCount")) >= 0) {
        int given = 0;
        if (!ParseSettingInt(strlist::Value(general, QStringLiteral("SensorCount")), given) || given < 0)
            throw Exception(LoadStr(6113).arg(
                QString::number(id), strlist::Value(general, QStringLiteral("SensorCount")).trimmed()));
    }
    if (count > kMaxSensorCount) throw Exception(LoadStr(6114).arg(id).arg(count));
    // A sensor or alternative section the scenario names must be there: a file cut short lacks them.
    auto requireSection = [&](const QString& section) {
        if (!ini.SectionExists(section)) throw Exception(LoadStr(6115).arg(QString::number(id), section));
    };
    for (int i = 0; i < count; ++i) {
        const QString section = QStringLiteral("Sensor%1").arg(i);
        requireSection(section);
        tMySensor main;
        LoadSensor(ini, section, main, notes);
        QStringList names{main.Name};
        QStringList sections{section};
        const tMySensor* current = &main;
        while (!current->AltSensor.isEmpty()) {
            const QString next = current->AltSensor;
            if (names.contains(next, Qt::CaseInsensitive) || sections.contains(next, Qt::CaseInsensitive))
                throw Exception(LoadStr(6116).arg(id));
            requireSection(next);
            tMySensor alt;
            LoadSensor(ini, next, alt, notes);
            names.append(alt.Name);
            sections.append(next);
            main.Alternatives.push_back(alt);
            current = &main.Alternatives.back();
        }
        e.Sensors.push_back(main);
    }
    e.Stamp = stamp;
    e.ReadNs = readNs;
    e.Notes = notes->mid(firstNote);
}
