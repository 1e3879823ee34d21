#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <atomic>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <map>

#include "CharSearch.h"
#include "Cp1251.h"
#include "Exceptions.h"
#include "NumberFormat.h"
#include "Settings.h"
#include "StringList.h"
#include "StringTable.h"
#include "TextFile.h"
#include "tFileStamp.h"

namespace {

// Read through views: a file of a million lines is parsed without a copy of each.
bool IsHeader(QStringView line, QString* name = nullptr) {
    // Most lines begin with a letter of a key: neither a blank (ASCII's are 9-13 and 32) nor "[".
    if (!line.isEmpty() && line.front().unicode() > u' ' && line.front().unicode() < 0x80 &&
        line.front() != u'[')
        return false;
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'[')) return false;
    qsizetype close = t.indexOf(u']');
    if (close < 0) return false;
    if (name) *name = t.mid(1, close - 1).trimmed().toString();
    return true;
}

// A character no line of a text file can hold: a control character other than tab, form feed and the
// end-of-file mark (line breaks end the line they would be in).
bool IsControl(char16_t c) {
    return c < 0x20 && c != u'\t' && c != u'\f' && c != 0x1A;
}

// Whether the text holds a control character (IsControl) that is no line break.
bool HasControl(const char16_t* d, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i last = _mm_set1_epi16(0x1F), tab = _mm_set1_epi16(u'\t'), lf = _mm_set1_epi16(u'\n'),
                  ff = _mm_set1_epi16(u'\f'), cr = _mm_set1_epi16(u'\r'), eof = _mm_set1_epi16(0x1A);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, last), _mm_setzero_si128());
        const __m128i allowed = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(v, lf)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, ff), _mm_cmpeq_epi16(v, cr)), _mm_cmpeq_epi16(v, eof)));
        if (_mm_movemask_epi8(_mm_andnot_si128(allowed, low))) return true;
    }
#endif
    for (; i < n; ++i)
        if (IsControl(d[i]) && d[i] != u'\n' && d[i] != u'\r') return true;
    return false;
}

// The text with every control character (line breaks too) written as "\xNN", two hexadecimal digits:
// a name or value holding one (a device's serial number) is written as a line that reads back.
// Text without one is returned as it is.
QString Escaped(const QString& text) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return IsControl(c.unicode()); })) return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!IsControl(c.unicode())) {
            out.append(c);
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        out.append(u"\\x");
        out.append(QChar(kHex[c.unicode() >> 4]));
        out.append(QChar(kHex[c.unicode() & 15]));
    }
    return out;
}

// The name a section is written and looked up under: a line break as a blank and "]" as "_" (as
// files have always held them), any other control character escaped.
QString SanitiseSection(QString s) {
    s.replace(u'\r', u' ').replace(u'\n', u' ').replace(u']', u'_');
    return Escaped(s).trimmed();
}

QStringView KeyView(const QString& line) {
    const QStringView t = QStringView(line).trimmed();
    if (t.isEmpty() || t.startsWith(u';')) return {};
    qsizetype eq = t.indexOf(u'=');
    return eq < 0 ? QStringView() : t.left(eq).trimmed();
}

QString KeyOf(const QString& line) {
    return KeyView(line).toString();
}

// A section of at most this many lines is searched line by line: an index of its own would cost more
// than it saves (a window's section holds a handful of keys, a file may hold many thousand sections).
constexpr int kIndexedLines = 32;

QString ValueOfLine(const QString& line) {
    qsizetype eq = line.indexOf(u'=');
    QString v = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// Whether a line is the "key=value" text its key and value make: a key with no blank at its ends
// and no comment, a value with no blank at its ends and no enclosing quotes.
bool IsPlainValueLine(const QString& line) {
    const qsizetype eq = charsearch::IndexOf(line, u'=');
    if (eq <= 0) return false;
    const QChar* c = line.constData();
    const qsizetype n = line.size();
    if (c[0].isSpace() || c[0] == u';' || c[eq - 1].isSpace()) return false;
    if (eq + 1 == n) return true;
    if (c[eq + 1].isSpace() || c[n - 1].isSpace()) return false;
    const QChar first = c[eq + 1];
    return !(n - eq - 1 >= 2 && (first == u'"' || first == u'\'') && c[n - 1] == first);
}

// A section of at least this many lines holds them as parts of the file's decoded text.
constexpr qsizetype kSharedLines = 4096;

QString Folded(const QString& name) {
    return name.toCaseFolded();
}

// The first line of a name is the one that answers.
void AddFirst(QHash<QString, int>& index, const QString& name, int at) {
    if (!index.contains(name)) index.insert(name, at);
}

std::atomic<long> g_filesParsed{0};

struct SharedEntry {
    std::shared_ptr<const TIniFile> file;
    tFileStamp stamp;
    qint64 readNs = 0;
};

QMutex g_sharedLock;
std::map<QString, SharedEntry> g_shared;

QString SharedKey(const QString& fileName) {
    return QFileInfo(fileName).absoluteFilePath();
}

}  // namespace

TIniFile::TIniFile(const QString& fileName, qint64 maxBytes) : fileName_(fileName), maxBytes_(maxBytes) {
    Reload();
}

TIniFile::TIniFile(const QString& fileName, const QByteArray& bytes) : fileName_(fileName) {
    Parse(cp1251::Decode(bytes));
}

void TIniFile::Reload() {
    // A file not there yet is empty: the first write makes it. A link that leads nowhere is one too.
    Parse(QFileInfo::exists(fileName_) ? textfile::ReadBoundedCp1251(fileName_, maxBytes_) : QString());
}

bool TIniFile::IsText(QStringView text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != 0x1A) return false;
    }
    return true;
}

bool TIniFile::IsText() const {
    if (text_ < 0) {
        // The lines without their breaks, which are text in any case. A file with a few lines holding
        // a control character (a line damaged, a header an earlier version wrote as a device sent
        // it) reads as text; one where more than half of the lines hold one is some other file's
        // bytes.
        auto control = [](const QString& l) { return HasControl(reinterpret_cast<const char16_t*>(l.constData()), l.size()); };
        qsizetype lines = std::count_if(head_.cbegin(), head_.cend(), control) + escapedHeaders_;
        for (const Section& s : sections_) {
            if (lines * 2 > lineCount_) break;
            lines += std::count_if(s.lines.cbegin(), s.lines.cend(), control);
        }
        text_ = lines * 2 <= lineCount_ ? 1 : 0;
    }
    return text_ == 1;
}

QString TIniFile::NotTextMessage(const QString& fileName) {
    return LoadStr(6097).arg(fileName);
}

void TIniFile::Parse(QString text) {
    ++g_filesParsed;
    text_ = -1;
    head_.clear();
    sections_.clear();
    escapedHeaders_ = 0;
    lineCount_ = 0;
    // The file's text comes decoded once, whole; CR, LF or CR LF end a line, as strlist::SplitLines
    // splits. Each line is at first a part of that text: it shares the text's block rather than
    // holding one of its own, and its line break is overwritten with a zero, so that it ends in one as
    // a text of its own does. A section of many lines (a table's rows) keeps them so: a million lines
    // cost no million blocks of fresh memory, and the text lives while any of them does. A short
    // section's lines are copied out of it, so that a file of short sections leaves nothing of the text
    // behind.
    char16_t* const chars = reinterpret_cast<char16_t*>(text.data());
    QString::DataPointer& block = text.data_ptr();
    const char16_t* const data = chars;  // read ahead of the zeros written behind
    const qsizetype n = text.size();
    // The lines of the section being read, in one list reserved at first for every line still to
    // come: a file of one long section (a table) fills it without growing it. A section that keeps the
    // list gives back the room it does not fill, and the next list is reserved for as many lines as
    // that section had (growing from there), so the lists hold no more than the file's lines whatever
    // the number of sections.
    qsizetype linesLeft = 1;
    for (qsizetype i = charsearch::NextBreak(data, 0, n); i < n; i = charsearch::NextBreak(data, i + 1, n)) {
        ++linesLeft;
        if (data[i] == u'\r' && i + 1 < n && data[i + 1] == u'\n') ++i;
    }
    QStringList pending;
    auto reserve = [&](qsizetype lines) {
        pending.reserve(lines);
        textfile::OfferHugePages(pending.data(), lines * qsizetype(sizeof(QString)));
    };
    reserve(linesLeft);
    auto close = [&] {
        QStringList& lines = sections_.empty() ? head_ : sections_.back().lines;
        if (lines.isEmpty() && pending.size() >= kSharedLines) {
            lines = std::move(pending);
            if (lines.capacity() - lines.size() > lines.size() / 8) lines.squeeze();
            pending = QStringList();
            reserve(std::min(linesLeft, lines.size()));
            return;
        }
        lines.reserve(pending.size());
        for (const QString& line : std::as_const(pending))
            lines.append(QString(line.constData(), line.size()));
        pending.clear();
    };
    QString name;
    auto take = [&](qsizetype from, qsizetype to) {
        --linesLeft;
        ++lineCount_;
        const QStringView line(chars + from, to - from);
        if (IsHeader(line, &name)) {
            close();
            // A header holding a control character is read with it escaped, as a write of its name
            // escapes it: a section an earlier version named as a device sent it is found again.
            QString header = line.toString();
            if (HasControl(line.utf16(), line.size())) {
                // Written back as the header a write of the name makes.
                ++escapedHeaders_;
                name = Escaped(name);
                header = u'[' + name + u']';
            }
            sections_.push_back(Section{header, name, {}, {}, false});
            return;
        }
        chars[to] = u'\0';  // the line break, or the text's own closing zero
        block.ref();
        pending.append(QString(QString::DataPointer(block.d_ptr(), chars + from, to - from)));
    };
    qsizetype start = 0;
    for (qsizetype i = charsearch::NextBreak(data, 0, n); i < n; i = charsearch::NextBreak(data, start, n)) {
        // Read before the line's break is overwritten.
        const bool pair = data[i] == u'\r' && i + 1 < n && data[i + 1] == u'\n';
        take(start, i);
        start = i + 1 + pair;
    }
    if (start < n) take(start, n);
    close();
    IndexSections();
    dirty_ = false;
}

long TIniFile::FilesParsed() {
    return g_filesParsed.load();
}

std::shared_ptr<const TIniFile> TIniFile::Shared(const QString& fileName, qint64 maxBytes) {
    const QString key = SharedKey(fileName);
    QMutexLocker lock(&g_sharedLock);
    const tFileStamp stamp = tFileStamp::Of(key);
    auto it = g_shared.find(key);
    // A stamp taken too close to the reading cannot vouch for the content: it is read again.
    if (it != g_shared.end() && it->second.stamp == stamp && stamp.Vouches(it->second.readNs))
        return it->second.file;
    SharedEntry entry;
    entry.readNs = tFileStamp::NowNs();
    entry.stamp = stamp;
    auto file = std::make_shared<TIniFile>(fileName, maxBytes);
    // Every index is built before the object is shared, so readers on any thread only read it.
    for (int i = 0; i < int(file->sections_.size()); ++i) file->FindKey(i, QString());
    file->IsText();
    entry.file = std::move(file);
    g_shared[key] = entry;
    return entry.file;
}

void TIniFile::ForgetShared(const QString& fileName) {
    const QString key = SharedKey(fileName);
    QMutexLocker lock(&g_sharedLock);
    g_shared.erase(key);
}

void TIniFile::IndexSections() {
    sectionIndex_.clear();
    sectionIndex_.reserve(qsizetype(sections_.size()));
    for (int i = 0; i < int(sections_.size()); ++i) AddFirst(sectionIndex_, Folded(sections_[i].name), i);
}

int TIniFile::FindSection(const QString& section) const {
    // Looked up by the name a write gives it, so a section named with ']' or a line break is found again.
    return sectionIndex_.value(Folded(SanitiseSection(section)), -1);
}

int TIniFile::FindKey(int section, const QString& key) const {
    // A key with a control character is written escaped; a line an earlier version wrote with the
    // character itself answers too.
    const QString escaped = Escaped(key);
    const int at = FindKeyAs(section, QStringView(escaped).trimmed());
    return at < 0 && escaped.size() != key.size() ? FindKeyAs(section, QStringView(key).trimmed()) : at;
}

int TIniFile::FindKeyAs(int section, QStringView wanted) const {
    const Section& s = sections_[section];
    if (s.lines.size() <= kIndexedLines) {
        if (wanted.isEmpty()) return -1;
        for (int i = 0; i < s.lines.size(); ++i) {
            const QStringView k = KeyView(s.lines.at(i));
            if (!k.isEmpty() && k.compare(wanted, Qt::CaseInsensitive) == 0) return i;
        }
        return -1;
    }
    if (!s.keysBuilt) {
        s.keys.clear();
        for (int i = 0; i < s.lines.size(); ++i) {
            const QStringView k = KeyView(s.lines.at(i));
            if (!k.isEmpty()) AddFirst(s.keys, k.toString().toCaseFolded(), i);
        }
        s.keysBuilt = true;
    }
    return wanted.isEmpty() ? -1 : s.keys.value(wanted.toString().toCaseFolded(), -1);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    int h = FindSection(section);
    if (h < 0) return def;
    int k = FindKey(h, key);
    return k < 0 ? def : ValueOfLine(sections_[h].lines.at(k));
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    int v = def;
    return ParseSettingInt(ReadString(section, key, QString()), v) ? v : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    QString sec = SanitiseSection(section);
    QString name = Escaped(key).trimmed();
    const int h = FindSection(sec);
    const int k = h < 0 ? -1 : FindKey(h, key);
    // A key keeps the spelling its line has (one written by hand with capitals of its own); a line an
    // earlier version wrote with a control character takes the key's escaped name.
    if (const QStringView written = k < 0 ? QStringView() : KeyView(sections_[h].lines.at(k));
        !written.isEmpty() && written.compare(name, Qt::CaseInsensitive) == 0)
        name = written.toString();
    const QString line = name + u'=' + Escaped(value);
    if (h < 0) {
        sections_.push_back(Section{u'[' + sec + u']', sec, {line}, {}, false});
        AddFirst(sectionIndex_, Folded(sec), int(sections_.size()) - 1);
    } else if (k >= 0) {
        sections_[h].lines[k] = line;
    } else {
        // After the section's last non-empty line, so a blank line between sections stays there.
        // Only blank lines move, so the key index stays valid.
        Section& s = sections_[h];
        int at = int(s.lines.size());
        while (at > 0 && s.lines.at(at - 1).trimmed().isEmpty()) --at;
        s.lines.insert(at, line);
        if (const QString added = KeyOf(line); s.keysBuilt && !added.isEmpty())
            AddFirst(s.keys, Folded(added), at);
    }
    Flush();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    WriteString(section, key, FloatToStr(value));
}

bool TIniFile::SectionExists(const QString& section) const {
    return FindSection(section) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    int h = FindSection(section);
    if (h < 0) return keys;
    for (const QString& line : sections_[h].lines) {
        QString k = KeyOf(line);
        if (!k.isEmpty()) keys.append(k);
    }
    return keys;
}

QStringList TIniFile::ReadSections() const {
    QStringList out;
    for (const Section& s : sections_) out.append(s.name);
    return out;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const {
    QStringList out;
    int h = FindSection(section);
    if (h < 0) return out;
    const QStringList& lines = sections_[h].lines;
    // A section whose every line reads as itself is handed over as the list it is, shared: a table's
    // many rows are not listed a second time.
    if (std::all_of(lines.cbegin(), lines.cend(), IsPlainValueLine)) return lines;
    out.reserve(lines.size());
    for (const QString& line : lines) {
        // A line that reads as itself is shared, not made anew: a table's many rows are held once.
        if (IsPlainValueLine(line)) {
            out.append(line);
            continue;
        }
        QString k = KeyOf(line);
        if (!k.isEmpty()) out.append(k + u'=' + ValueOfLine(line));
    }
    return out;
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    int h = FindSection(section);
    if (h < 0) return;
    int k = FindKey(h, key);
    if (k < 0) return;
    sections_[h].lines.removeAt(k);
    sections_[h].keysBuilt = false;
    Flush();
}

TIniFile::Batch::Batch(TIniFile& ini) : ini_(ini) {
    ++ini_.batchDepth_;
}

TIniFile::Batch::~Batch() {
    if (!open_) return;
    if (--ini_.batchDepth_ == 0 && ini_.dirty_) {
        // Runs while an error unwinds: a file refused now leaves the object empty, and the error that
        // is on its way is the one reported.
        try {
            ini_.Reload();
        } catch (const Exception&) {
            ini_.Parse(QString());
        }
    }
}

void TIniFile::Batch::Commit() {
    if (!open_) return;
    open_ = false;
    if (--ini_.batchDepth_ == 0 && ini_.dirty_) ini_.Flush();
}

void TIniFile::Flush() {
    text_ = -1;  // a line changed
    if (batchDepth_ > 0) {
        dirty_ = true;
        return;
    }
    dirty_ = false;
    QStringList lines = head_;
    for (const Section& s : sections_) {
        lines.append(s.header);
        lines.append(s.lines);
    }
    // The file is replaced only by complete content; a failure names the file and the reason.
    textfile::WriteBytes(fileName_, cp1251::Encode(strlist::JoinLines(lines)));
    ForgetShared(fileName_);
}
