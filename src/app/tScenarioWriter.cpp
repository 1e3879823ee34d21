/*
 * Changes to the list file rewrite it whole: every line is read and decoded from cp1251, altered
 * in memory and written back. Scenario sections go key by key into the caller's TIniFile instead.
 * NewId, ScenarioFileName and AppendToList supply the id, the path and the list line of a new
 * scenario.
 */
#include "tScenarioWriter.h"

#include <QFile>

#include "Cp1251.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "StringList.h"
#include "TextFile.h"
#include "tScenarioReader.h"

namespace {

QStringList LoadLines(const QString& fileName) {
    if (!QFile::exists(fileName)) return {};
    return strlist::SplitLines(
        cp1251::Decode(textfile::ReadBounded(fileName, tScenarioReader::kMaxListBytes)));
}

void SaveLines(const QString& fileName, const QStringList& lines) {
    // Replaced only by complete content, so a failed write loses no line.
    textfile::WriteBytes(fileName, cp1251::Encode(strlist::JoinLines(lines)));
}

}  // namespace

QString tScenarioWriter::ScenarioFileName(int id) {
    // The 3 is a least width: id 7 gives 007scn.ini, and 1234 keeps its four digits.
    return QStringLiteral(".\\scenario\\%1scn.ini").arg(unsigned(id), 3, 10, QChar(u'0'));
}

int tScenarioWriter::NewId(const std::map<int, tMyExperiment>& experiments) {
    // Starting at 1 makes 2 the first id for an empty map.
    int largest = 1;
    for (const auto& entry : experiments) largest = std::max(largest, entry.first);
    return largest + 1;
}

void tScenarioWriter::WriteSection(TIniFile* ini, const QString& section, const QStringList& values) {
    for (const QString& line : values)
        ini->WriteString(section, strlist::NameOf(line), strlist::ValueOf(line));
}

void tScenarioWriter::AppendToList(const QString& listFile, int id, const QString& path) {
    QStringList lines = LoadLines(listFile);
    lines.append(QStringLiteral("%1=%2").arg(id).arg(path));
    SaveLines(listFile, lines);
}

QString tScenarioWriter::RemoveFromList(const QString& listFile, int id) {
    QStringList lines = LoadLines(listFile);
    for (int i = 0; i < lines.size(); ++i) {
        bool ok = false;
        // toInt yields 0 for text that is no number, so without ok such a line would match id 0.
        if (strlist::NameOf(lines[i]).trimmed().toInt(&ok) != id || !ok) continue;
        const QString path = strlist::ValueOf(lines[i]);
        lines.removeAt(i);
        SaveLines(listFile, lines);
        return path;
    }
    return QString();
}
