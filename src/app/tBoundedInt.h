#pragma once
// A whole number read from a file or a setting that counts, sizes or times something, held within the
// range its use can bear. An absent key, or one with a blank value, takes the default without a word. A value
// that is no number (read as ParseSettingInt reads it), or one outside the range, takes the default too, and
// a note naming the file, the section and the key tells the user which value was replaced and by what; the
// caller shows the notes the way its file's problems are shown.
#include <QString>
#include <QStringList>

class tSettings;

class tBoundedInt {
public:
    constexpr tBoundedInt(int min, int max, int def) : Min(min), Max(max), Default(def) {}

    int Min;
    int Max;
    int Default;

    // True, with the value, when the text is a number within the range.
    bool Parse(const QString& text, int& value) const;

    // The key of Name=Value lines read from file (shown by its name) and section (empty for a file of
    // plain lines). A note for a bad value is appended to notes when they are given.
    int Read(const QStringList& lines, const QString& key, const QString& file, const QString& section,
             QStringList* notes) const;
    // The same for a settings list, named by its file and section.
    int Read(tSettings& settings, const QString& key, QStringList* notes) const;
    // The value of one Name=Value line, read as Read reads it; the line then holds the value used in
    // plain decimal, so every later reader of it sees that value: a bad one gives way to the default.
    int Hold(QString& line, const QString& file, const QString& section, QStringList* notes) const;

    // How a note names a key: the file's name, the section when there is one, the key.
    static QString Place(const QString& file, const QString& section, const QString& key);
    // The note for text found at place and replaced by used.
    QString Note(const QString& place, const QString& text, int used) const;
};
