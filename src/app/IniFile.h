#pragma once
// Ini files with the Windows profile rules: section and key names without letter case, the first
// match wins, values trimmed (one pair of enclosing quotes dropped), ';' comment lines skipped. Every
// write goes to disk at once and keeps every other line of the file. Files are Windows-1251 with CR LF.
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    double ReadFloat(const QString& section, const QString& key, double def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Key names of a section in file order.
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    // "key=value" lines of a section in file order.
    QStringList ReadSectionValues(const QString& section) const;

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Re-reads the file from disk.
    void Reload();

private:
    int FindSection(const QString& section) const;  // index of the "[..]" line, -1 if absent
    int SectionEnd(int headerLine) const;           // index of the next header or line count
    int FindKey(int headerLine, const QString& key) const;
    void Flush();

    QString fileName_;
    QStringList lines_;
};
