#include "IniFile.h"

#include <QFile>
#include <QSaveFile>

#include "Cp1251.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "Settings.h"
#include "StringList.h"

namespace {

bool IsHeader(const QString& line, QString* name = nullptr) {
    QString t = line.trimmed();
    if (!t.startsWith(u'[')) return false;
    qsizetype close = t.indexOf(u']');
    if (close < 0) return false;
    if (name) *name = t.mid(1, close - 1).trimmed();
    return true;
}

QString SanitiseSection(QString s) {
    s.replace(u'\r', u' ').replace(u'\n', u' ').replace(u']', u'_');
    return s.trimmed();
}

QString KeyOf(const QString& line) {
    QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';')) return QString();
    qsizetype eq = t.indexOf(u'=');
    return eq < 0 ? QString() : t.left(eq).trimmed();
}

QString ValueOfLine(const QString& line) {
    qsizetype eq = line.indexOf(u'=');
    QString v = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) : fileName_(fileName) {
    Reload();
}

void TIniFile::Reload() {
    lines_.clear();
    QFile f(fileName_);
    if (f.open(QIODevice::ReadOnly)) lines_ = strlist::SplitLines(cp1251::Decode(f.readAll()));
}

int TIniFile::FindSection(const QString& section) const {
    // Looked up by the name a write gives it, so a section named with ']' or a line break is found again.
    const QString wanted = SanitiseSection(section);
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (IsHeader(lines_.at(i), &name) && name.compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TIniFile::SectionEnd(int headerLine) const {
    for (int i = headerLine + 1; i < lines_.size(); ++i)
        if (IsHeader(lines_.at(i))) return i;
    return int(lines_.size());
}

int TIniFile::FindKey(int headerLine, const QString& key) const {
    int end = SectionEnd(headerLine);
    for (int i = headerLine + 1; i < end; ++i) {
        QString k = KeyOf(lines_.at(i));
        if (!k.isEmpty() && k.compare(key.trimmed(), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    int h = FindSection(section);
    if (h < 0) return def;
    int k = FindKey(h, key);
    return k < 0 ? def : ValueOfLine(lines_.at(k));
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    int v = def;
    return ParseSettingInt(ReadString(section, key, QString()), v) ? v : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    double v;
    return TryStrToFloat(ReadString(section, key, QString()), &v) ? v : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    QString sec = SanitiseSection(section);
    QString line = key.trimmed() + u'=' + value;
    int h = FindSection(sec);
    if (h < 0) {
        lines_.append(u'[' + sec + u']');
        lines_.append(line);
    } else if (int k = FindKey(h, key); k >= 0) {
        lines_[k] = line;
    } else {
        // After the section's last non-empty line, so a blank line between sections stays there.
        int end = SectionEnd(h);
        int at = end;
        while (at - 1 > h && lines_.at(at - 1).trimmed().isEmpty()) --at;
        lines_.insert(at, line);
    }
    Flush();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    WriteString(section, key, FloatToStr(value));
}

bool TIniFile::SectionExists(const QString& section) const {
    return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    int h = FindSection(section);
    return h >= 0 && FindKey(h, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    int h = FindSection(section);
    if (h < 0) return keys;
    for (int i = h + 1, end = SectionEnd(h); i < end; ++i) {
        QString k = KeyOf(lines_.at(i));
        if (!k.isEmpty()) keys.append(k);
    }
    return keys;
}

QStringList TIniFile::ReadSections() const {
    QStringList out;
    QString name;
    for (const QString& l : lines_)
        if (IsHeader(l, &name)) out.append(name);
    return out;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const {
    QStringList out;
    int h = FindSection(section);
    if (h < 0) return out;
    for (int i = h + 1, end = SectionEnd(h); i < end; ++i) {
        QString k = KeyOf(lines_.at(i));
        if (!k.isEmpty()) out.append(k + u'=' + ValueOfLine(lines_.at(i)));
    }
    return out;
}

void TIniFile::EraseSection(const QString& section) {
    int h = FindSection(section);
    if (h < 0) return;
    int end = SectionEnd(h);
    lines_.erase(lines_.begin() + h, lines_.begin() + end);
    Flush();
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    int h = FindSection(section);
    if (h < 0) return;
    int k = FindKey(h, key);
    if (k < 0) return;
    lines_.removeAt(k);
    Flush();
}

void TIniFile::Flush() {
    // The file is replaced only by complete content.
    QSaveFile f(fileName_);
    const QByteArray bytes = cp1251::Encode(strlist::JoinLines(lines_));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        throw EStreamError(QStringLiteral("Unable to write to %1").arg(fileName_));
    }
    if (!f.commit()) throw EStreamError(QStringLiteral("Unable to write to %1").arg(fileName_));
}
