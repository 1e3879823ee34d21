#pragma once
// Ini files with the Windows profile rules: section and key names without letter case, the first
// match wins, values trimmed (one pair of enclosing quotes dropped), ';' comment lines skipped. A
// control character in a section name, key or value (a device's serial number) is written as "\xNN"
// (two hexadecimal digits), except that a section name's line breaks are written as blanks and its "]"
// as "_": the file stays text, and a name is found again under the name it was written with. Every
// write goes to disk at once and keeps every other line of the file; inside a Batch the writes are
// gathered and the file is written once at its commit. Files are Windows-1251 with CR LF.
// The file is parsed once into its sections with an index of section and key names, so reading a
// whole file section by section takes time in proportion to its size. A section of thousands of lines
// (a scenario's table) holds them as parts of the file's one decoded text, shared by its lines and
// freed with the last of them: reading it makes no block of memory per line.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TIniFile {
public:
    // The bound of a file read from disk unless the reader sets its own: that of the largest ini
    // files the program reads, experiment scenarios with their tables (settings files set a far
    // smaller one). A larger file, or one that is no regular file, is refused with EFOpenError naming
    // it; a missing file reads as empty.
    static constexpr qint64 kMaxBytes = qint64(256) << 20;

    explicit TIniFile(const QString& fileName, qint64 maxBytes = kMaxBytes);
    // The file's content given as bytes (read by the caller within its bounds); the file itself is
    // not read. Writes go to the file as usual.
    TIniFile(const QString& fileName, const QByteArray& bytes);

    // The file parsed once for every reader: the same object until the file changes, by a write of
    // the program (any TIniFile's) or on disk (its size, times or inode differ). A file changed within
    // the span its times can tell apart is read again at each call. Readers never write through it.
    static std::shared_ptr<const TIniFile> Shared(const QString& fileName, qint64 maxBytes = kMaxBytes);
    // Drops the shared object of a file: the next Shared reads it again.
    static void ForgetShared(const QString& fileName);
    // How many times a file's content was parsed in this run.
    static long FilesParsed();

    const QString& FileName() const { return fileName_; }

    // Whether the file reads as text: no control character but tab, the line breaks, form feed and the
    // end-of-file mark, or such characters in at most half of its lines (a line damaged, a section an
    // earlier version named as a device sent it; a section header holding one is read with them
    // escaped as the writes escape them, so the section is found again). Binary bytes under the name
    // (some other file) are none. Looked at when first asked (a shared object's before it is shared),
    // never for the files nobody asks it of.
    bool IsText() const;
    // Whether the content holds no control character but those named above.
    static bool IsText(QStringView text);
    // The refusal of a file whose content is no text, naming it.
    static QString NotTextMessage(const QString& fileName);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    // Key names of a section in file order.
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    // "key=value" lines of a section in file order.
    QStringList ReadSectionValues(const QString& section) const;

    void DeleteKey(const QString& section, const QString& key);

    // Re-reads the file from disk (within the object's bound; EFOpenError when it is refused).
    void Reload();

    // Gathers the writes made while it lives; Commit writes the file once, with the bytes the same
    // writes one by one would have left. Left without Commit (an error on the way), the file stays
    // as it was and the object is read again from it.
    class Batch {
    public:
        explicit Batch(TIniFile& ini);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Commit();

    private:
        TIniFile& ini_;
        bool open_ = true;
    };

private:
    struct Section {
        QString header;  // the "[..]" line as the file has it
        QString name;    // the name inside the brackets, trimmed
        QStringList lines;
        mutable QHash<QString, int> keys;  // case-folded key -> first line holding it
        mutable bool keysBuilt = false;
    };

    int FindSection(const QString& section) const;  // index into sections_, -1 if absent
    int FindKey(int section, const QString& key) const;  // index into its lines, -1 if absent
    int FindKeyAs(int section, QStringView wanted) const;  // the key as the file writes it
    void IndexSections();
    void Parse(QString text);  // the file's whole text, decoded
    void Flush();

    QString fileName_;
    qint64 maxBytes_ = kMaxBytes;
    QStringList head_;  // lines ahead of the first section
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_;  // case-folded name -> first section of that name
    int batchDepth_ = 0;
    bool dirty_ = false;
    mutable int text_ = -1;  // IsText's answer once known: 0 or 1
    int escapedHeaders_ = 0;  // headers read with their control characters escaped
    qsizetype lineCount_ = 0;  // the lines parsed
};
