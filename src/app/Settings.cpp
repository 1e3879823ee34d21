/*
 * Holds Name=Value settings lines in memory, taken from a whole file or, when a section is set,
 * from that section of an ini file. Load replaces the lines; the setters edit them and note each
 * edit in changes_, which Save lays over the file's current content and then clears. The lines,
 * the file name, the section and changes_ share one optional read-write lock, taken through Guard
 * by the public methods. The private helpers take no lock and count on the caller's.
 */
#include "Settings.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#include "Cp1251.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "StringList.h"
#include "StringTable.h"
#include "TextFile.h"

namespace {

// Takes the lock's read or write side when there is a lock.
class Guard {
public:
    Guard(QReadWriteLock* lock, bool write) : lock_(lock) {
        if (!lock_) return;
        if (write)
            lock_->lockForWrite();
        else
            lock_->lockForRead();
    }
    ~Guard() {
        if (lock_) lock_->unlock();
    }
    // A copy would unlock the same lock a second time.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    QReadWriteLock* lock_;
};

// Sets a name's value in Name=Value lines. The line of that name (in any letter case) keeps its name
// as it is written there, a name edited by hand with capitals of its own too; a new name is added
// at the end as given.
int SetKeepingName(QStringList& lines, const QString& name, const QString& value) {
    const int i = strlist::IndexOfName(lines, name);
    if (i < 0) return strlist::SetValue(lines, name, value);
    // The name was matched without regard to case, so the first name.size() characters are the
    // name as the line spells it: setting "port" to 5 on "Port=1" gives "Port=5".
    lines[i] = lines.at(i).left(name.size()) + u'=' + value;
    return i;
}

// Lays the names set since the last Load or Save over what the file holds now: set writes a name's
// value, remove takes its line out. Every other line stays as it stands.
template <class Set, class Remove>
void Merge(const std::vector<std::pair<QString, std::optional<QString>>>& changes, Set set, Remove remove) {
    for (const auto& [name, value] : changes) {
        if (value)
            set(name, *value);
        else
            remove(name);
    }
}

}  // namespace

tSettings::tSettings(bool threadSafe) : tSettings(QString(), QString(), threadSafe) {}

tSettings::tSettings(const QString& fileName, bool threadSafe) : tSettings(fileName, QString(), threadSafe) {}

tSettings::tSettings(const QString& fileName, const QString& section, bool threadSafe)
    : section_(section), fileName_(fileName) {
    try {
        Init(threadSafe);
    } catch (...) {
        // The destructor does not run for an object whose constructor threw.
        Cleanup();
        throw;
    }
}

tSettings::~tSettings() {
    Cleanup();
}

void tSettings::Init(bool threadSafe) {
    // Without threadSafe lock_ stays null and each Guard does nothing; the object then belongs to
    // one thread at a time.
    if (threadSafe) lock_ = std::make_unique<QReadWriteLock>();
    values_ = std::make_unique<QStringList>();
}

void tSettings::Cleanup() {
    values_.reset();
    lock_.reset();
}

// An empty argument means the remembered file. The lines are replaced only after the content has
// passed the text check, so a load that throws there leaves the old lines and the noted changes in
// place.
void tSettings::Load(const QString& fileName) {
    Guard g(lock_.get(), true);
    const QString name = fileName.isEmpty() ? fileName_ : fileName;
    if (name.isEmpty() || !QFile::exists(name)) throw EFOpenError(LoadStrFmt(1004, {name}));
    if (section_.isEmpty()) {
        const QString text = cp1251::Decode(textfile::ReadBounded(name, kMaxBytes));
        if (!TIniFile::IsText(text)) throw EFOpenError(TIniFile::NotTextMessage(name));
        *values_ = strlist::SplitLines(text);
        if (!fileName.isEmpty()) fileName_ = fileName;
    } else {
        // Every window reads its section of the same file: they share one reading of it.
        const std::shared_ptr<const TIniFile> ini = TIniFile::Shared(name, kMaxBytes);
        if (!ini->IsText()) throw EFOpenError(TIniFile::NotTextMessage(name));
        *values_ = ini->ReadSectionValues(section_);
        fileName_ = name;
    }
    // The lines now equal the file, so nothing is left to lay over it.
    changes_.clear();
}

// Merging applies to the remembered file when it exists; another or a new file gets all the lines
// held. Lines that others added to the file do not enter values_ here, only at the next Load.
void tSettings::Save(const QString& fileName) {
    Guard g(lock_.get(), true);
    const QString name = fileName.isEmpty() ? fileName_ : fileName;
    // The file as it stands now takes the program's own changes alone: a line edited by hand while
    // the program ran is not put back.
    const bool merge = (fileName.isEmpty() || fileName == fileName_) && QFileInfo::exists(name);
    if (section_.isEmpty()) {
        // The new file replaces the old one only once it is complete.
        struct Forget {
            const QString& name;
            // Runs on each way out, exceptions included, so that a later Load of a section does
            // not get a reading from before this write.
            ~Forget() { TIniFile::ForgetShared(name); }
        } forget{name};
        QStringList lines = *values_;
        if (merge) {
            const QString text = cp1251::Decode(textfile::ReadBounded(name, kMaxBytes));
            if (!TIniFile::IsText(text)) throw EFOpenError(TIniFile::NotTextMessage(name));
            lines = strlist::SplitLines(text);
            Merge(
                changes_,
                [&](const QString& name, const QString& value) { SetKeepingName(lines, name, value); },
                [&](const QString& name) {
                    if (const int i = strlist::IndexOfName(lines, name); i >= 0) lines.removeAt(i);
                });
        }
        textfile::WriteBytes(name, cp1251::Encode(strlist::JoinLines(lines)));
        if (!fileName.isEmpty()) fileName_ = fileName;
    } else {
        TIniFile ini(name, kMaxBytes);
        if (!ini.IsText()) throw EFOpenError(TIniFile::NotTextMessage(name));
        TIniFile::Batch batch(ini);
        if (merge) {
            Merge(
                changes_,
                [&](const QString& name, const QString& value) { ini.WriteString(section_, name, value); },
                [&](const QString& name) { ini.DeleteKey(section_, name); });
        } else {
            // Keys are only written here, so other keys that the target's section already has
            // remain.
            for (const QString& line : *values_)
                ini.WriteString(section_, strlist::NameOf(line), strlist::ValueOf(line));
        }
        batch.Commit();
        fileName_ = ini.FileName();
    }
    // Reached only when the write went through; after an exception the changes are still noted and
    // the next Save can apply them.
    changes_.clear();
}

void tSettings::AssignTo(tSettings* target) {
    // Assigning to itself would ask for the write side while holding the read side of the same
    // lock, and would wait forever.
    if (!target || target == this) return;
    Guard mine(lock_.get(), false);
    Guard theirs(target->lock_.get(), true);
    target->section_ = section_;
    target->fileName_ = fileName_;
    *target->values_ = strlist::SplitLines(strlist::JoinLines(*values_));
    // With the changes copied too, a Save of the target merges the same edits as a Save of this
    // object would.
    target->changes_ = changes_;
}

QString tSettings::GetSection() {
    Guard g(lock_.get(), false);
    return section_;
}

// Lines and noted changes stay, so the next Save without a name lays those changes over the new
// file if it exists.
void tSettings::SetFileName(const QString& fileName) {
    Guard g(lock_.get(), true);
    fileName_ = fileName;
}

QString tSettings::GetFileName() {
    Guard g(lock_.get(), false);
    return fileName_;
}

QString tSettings::GetSettingByName(const QString& name) {
    Guard g(lock_.get(), false);
    return strlist::Value(*values_, name);
}

void tSettings::SetSettingByName(const QString& name, const QString& value) {
    Guard g(lock_.get(), true);
    if (value.isEmpty()) {
        int i = strlist::IndexOfName(*values_, name);
        if (i >= 0) values_->removeAt(i);
        // Noted even when no such line is held, so that Save also takes out a line that was added
        // to the file meanwhile.
        NoteChange(name, std::nullopt);
    } else {
        SetKeepingName(*values_, name, value);
        NoteChange(name, value);
    }
}

// Unlike SetSettingByName, an empty value is noted as a value, not as a removal. Returns the
// line's index.
int tSettings::AddName(const QString& name, const QString& value) {
    Guard g(lock_.get(), true);
    NoteChange(name, value);
    return SetKeepingName(*values_, name, value);
}

// Keeps one entry per name, in any letter case, and the last value wins: "Port" set to 1 and then
// "port" to 2 leaves one entry, "Port" with 2. Call it with the write side held.
void tSettings::NoteChange(const QString& name, const std::optional<QString>& value) {
    for (auto& change : changes_)
        if (change.first.compare(name, Qt::CaseInsensitive) == 0) {
            change.second = value;
            return;
        }
    changes_.emplace_back(name, value);
}

int tSettings::IndexOfName(const QString& name) {
    Guard g(lock_.get(), false);
    return strlist::IndexOfName(*values_, name);
}

int tSettings::GetCount() {
    Guard g(lock_.get(), false);
    return int(values_->size());
}

// Valid indexes run from 0 to the count less one. The caller holds the lock, so the count cannot
// change between this check and the access.
void tSettings::CheckIndex(int index) const {
    if (index < 0 || index >= values_->size()) throw EListError(LoadStr(6118).arg(index));
}

QString tSettings::GetNameByIndex(int index) {
    Guard g(lock_.get(), false);
    CheckIndex(index);
    return strlist::NameOf(values_->at(index));
}

QString tSettings::GetSettingByIndex(int index) {
    Guard g(lock_.get(), false);
    CheckIndex(index);
    // The index only picks the name and the value is looked up by that name, so two lines of the
    // same name give the same value.
    return strlist::Value(*values_, strlist::NameOf(values_->at(index)));
}

void tSettings::SetSettingByIndex(int index, const QString& value) {
    QString name;
    {
        // This block must end before SetSettingByName asks for the write side, which would
        // otherwise wait for this read side. Lines may move in between, but the value goes by name
        // and not by index. An empty value removes the line and shifts the later indexes down.
        Guard g(lock_.get(), false);
        CheckIndex(index);
        name = strlist::NameOf(values_->at(index));
    }
    SetSettingByName(name, value);
}

QStringList tSettings::Lines() {
    Guard g(lock_.get(), false);
    return *values_;
}

// Takes decimal, or hexadecimal after "$" or "0x": "31", "$1F" and "0x1f" all give 31. Empty text,
// trailing characters and numbers beyond int, such as "$FFFFFFFF", return false and leave value
// untouched.
bool ParseSettingInt(const QString& text, int& value) {
    const QString v = text.trimmed();
    bool ok = false;
    int r = 0;
    if (v.startsWith(u'$'))
        r = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        r = v.mid(2).toInt(&ok, 16);
    else
        r = v.toInt(&ok, 10);
    if (ok) value = r;
    return ok;
}

int SettingInt(tSettings& settings, const QString& name, int def) {
    int v = def;
    return ParseSettingInt(settings.GetSettingByName(name), v) ? v : def;
}
