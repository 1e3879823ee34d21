#pragma once
// A list of Name=Value settings bound to a file: the whole file (empty section, the program settings
// file) or one section of an ini file (the window settings file). Optionally guarded by a
// multi-reader single-writer lock.
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class tSettings {
public:
    explicit tSettings(bool threadSafe = false);
    tSettings(const QString& fileName, bool threadSafe);
    tSettings(const QString& fileName, const QString& section, bool threadSafe);
    virtual ~tSettings();
    tSettings(const tSettings&) = delete;
    tSettings& operator=(const tSettings&) = delete;

    virtual void Init(bool threadSafe);
    virtual void Cleanup();

    // The bound of a settings file, whole or the file a section lies in: no settings file the program
    // writes comes near it.
    static constexpr qint64 kMaxBytes = qint64(16) << 20;

    // An empty name means the stored file name. A missing file raises EFOpenError (string 1004); so
    // does one larger than kMaxBytes, one that is no regular file (a pipe, a device, a folder) or one
    // that is no text (TIniFile::IsText), naming it, and the list is left as it was.
    void Load(const QString& fileName = QString());
    // Writes the names set since the last Load or Save into the file as it stands on disk then: every
    // other line, one written by hand meanwhile too, stays as it is. A file not there yet, or another
    // file than the bound one, takes the whole list.
    void Save(const QString& fileName = QString());
    void AssignTo(tSettings* target);

    QString GetSection();
    void SetFileName(const QString& fileName);
    QString GetFileName();

    QString GetSettingByName(const QString& name);
    void SetSettingByName(const QString& name, const QString& value);
    int AddName(const QString& name, const QString& value);
    int IndexOfName(const QString& name);
    int GetCount();
    QString GetNameByIndex(int index);
    QString GetSettingByIndex(int index);
    void SetSettingByIndex(int index, const QString& value);

    // The lines as they stand (tests and callers that show the whole list).
    QStringList Lines();

private:
    void CheckIndex(int index) const;
    void NoteChange(const QString& name, const std::optional<QString>& value);

    std::unique_ptr<QReadWriteLock> lock_;
    QString section_;
    QString fileName_;
    std::unique_ptr<QStringList> values_;
    // The names set since the last Load or Save, in the order first set, each with its last value
    // (none: the name was removed).
    std::vector<std::pair<QString, std::optional<QString>>> changes_;
};

// A number as the settings files write them: decimal ("0500" is 500, never octal), or hexadecimal
// after "$" or "0x" ("$FFE0", "0xFFE0"); blanks around it do not count. False when it is none.
bool ParseSettingInt(const QString& text, int& value);
// Reads a numeric setting (ParseSettingInt), or the default when the key is absent or not a number.
// Readers of the program settings file apply their own defaults this way.
int SettingInt(tSettings& settings, const QString& name, int def);
