/*
 * Carries header and footer groups from one rich-text file to another through a property on the
 * text document. GroupAt cuts a group's bytes out of the source, Keep stores them with the font
 * names and colours that their numbers meant there, and Groups later walks the stored bytes and
 * rewrites just those numbers for the new tables. GroupAt and Groups step over escapes and raw
 * \bin data by the same rules, so a change to how one of them tokenises belongs in the other too.
 * Forget has to run before another file is read, or the earlier file's groups would be written
 * again.
 */
#include "RtfHeaders.h"

#include <QTextDocument>
#include <QVariantList>
#include <QVariantMap>
#include <cctype>

namespace {

// The kept groups live on the document as a property: a list of maps with the kind, the group's bytes,
// and the names of the fonts and the colours its numbers refer to.
constexpr const char* kProperty = "rtfHeaders";

constexpr const char* kWords[] = {"header",  "footer",  "headerl", "headerr",
                                  "headerf", "footerl", "footerr", "footerf"};

// Control words whose number is an entry of the colour table.
constexpr const char* kColorWords[] = {"cf",      "cb",      "highlight", "chcbpat", "chcfpat", "clcbpat",
                                       "clcfpat", "brdrcf",  "cbpat",     "cfpat",   "trcbpat", "trcfpat"};

bool IsColorWord(const QByteArray& word) {
    for (const char* w : kColorWords)
        if (word == w) return true;
    return false;
}

// The cast matters because bytes above 0x7F are negative where char is signed, and std::isalpha is
// undefined for negative values other than EOF.
bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

namespace rtfheaders {

bool IsHeaderWord(const QByteArray& word) {
    for (const char* w : kWords)
        if (word == w) return true;
    return false;
}

// Counts brace depth from the opening brace and returns when it falls back to zero. Escapes and
// control words are stepped over whole, so only structural braces count: in {\header a\}b} the
// escaped brace leaves the depth at 1 and the last one closes the group.
QByteArray GroupAt(const QByteArray& rtf, int open) {
    int depth = 0;
    int i = open;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '\\') {
            ++i;
            if (i >= rtf.size()) break;
            if (!IsLetter(rtf[i])) {
                // From the character after the backslash, \'7d takes three more steps (the quote
                // and two hex digits), while a symbol such as \{ takes one.
                i += rtf[i] == '\'' ? 3 : 1;
                continue;
            }
            const int start = i;
            while (i < rtf.size() && IsLetter(rtf[i])) ++i;
            const QByteArray word = rtf.mid(start, i - start);
            const int numStart = i;
            if (i < rtf.size() && (rtf[i] == '-' || IsDigit(rtf[i]))) ++i;
            while (i < rtf.size() && IsDigit(rtf[i])) ++i;
            const qint64 number = rtf.mid(numStart, i - numStart).toLongLong();
            // A single space ends a control word and belongs to it, so it has to be passed before
            // the \bin count starts; otherwise the skip would end one byte early.
            if (i < rtf.size() && rtf[i] == ' ') ++i;
            // raw bytes hold braces of their own: a count past the end takes what is there
            if (word == "bin" && number > 0) i += int(std::min<qint64>(number, rtf.size() - i));
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) return rtf.mid(open, i + 1 - open);
        ++i;
    }
    return rtf.mid(open);
}

void Keep(QTextDocument& document, const QByteArray& word, const QByteArray& group,
          const QMap<int, QString>& fonts, const QList<QColor>& colors) {
    QVariantMap fontNames;
    // QVariantMap keys are strings, so font numbers are stored in decimal form, and Groups looks
    // them up in the same form.
    for (auto it = fonts.begin(); it != fonts.end(); ++it) fontNames.insert(QString::number(it.key()), it.value());
    QVariantList colorList;
    for (const QColor& c : colors) colorList << c;
    QVariantMap kept{{QStringLiteral("word"), word},
                     {QStringLiteral("group"), group},
                     {QStringLiteral("fonts"), fontNames},
                     {QStringLiteral("colors"), colorList}};
    QVariantList all = document.property(kProperty).toList();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].toMap().value(QStringLiteral("word")).toByteArray() == word) {
            // Replacing in place keeps the kind's position in the list, and so its place in the
            // output. The list is a copy of the property, hence the setProperty that follows.
            all[i] = kept;
            document.setProperty(kProperty, all);
            return;
        }
    all << kept;
    document.setProperty(kProperty, all);
}

void Forget(QTextDocument& document) {
    // Setting an invalid QVariant removes a dynamic property, so Groups then finds an empty list.
    document.setProperty(kProperty, QVariant());
}

QByteArray Groups(const QTextDocument& document, const std::function<int(const QString&)>& fontIndex,
                  const std::function<int(const QColor&)>& colorIndex) {
    QByteArray out;
    for (const QVariant& entry : document.property(kProperty).toList()) {
        const QVariantMap kept = entry.toMap();
        const QByteArray group = kept.value(QStringLiteral("group")).toByteArray();
        const QVariantMap fonts = kept.value(QStringLiteral("fonts")).toMap();
        const QVariantList colors = kept.value(QStringLiteral("colors")).toList();
        QByteArray text;
        int i = 0;
        while (i < group.size()) {
            const char c = group[i];
            // A backslash that is the group's last byte has nothing to escape and is copied like
            // plain text.
            if (c != '\\' || i + 1 >= group.size()) {
                text += c;
                ++i;
                continue;
            }
            if (!IsLetter(group[i + 1])) {
                const int n = group[i + 1] == '\'' ? 4 : 2;
                text += group.mid(i, n);
                i += n;
                continue;
            }
            int j = i + 1;
            while (j < group.size() && IsLetter(group[j])) ++j;
            const QByteArray word = group.mid(i + 1, j - i - 1);
            const int numStart = j;
            if (j < group.size() && (group[j] == '-' || IsDigit(group[j]))) ++j;
            while (j < group.size() && IsDigit(group[j])) ++j;
            // Stays empty for a word without a number; toInt then fails and the word is copied as
            // it stands, as it is when the number does not fit an int.
            const QByteArray digits = group.mid(numStart, j - numStart);
            bool hasNumber = false;
            const int number = digits.toInt(&hasNumber);
            if (word == "bin" && hasNumber && number > 0) {
                // the word, its delimiter and the raw bytes as they are
                if (j < group.size() && group[j] == ' ') ++j;
                // The sum is made in 64 bits, since a large count added to j could overflow an int
                // before it is cut to the group's size.
                const int end = int(std::min<qint64>(qint64(j) + number, group.size()));
                text += group.mid(i, end - i);
                i = end;
                continue;
            }
            if (hasNumber && word == "f") {
                // a font the table does not name is the written file's first font
                const QString name = fonts.value(QString::number(number)).toString();
                text += "\\f" + QByteArray::number(name.isEmpty() ? 0 : fontIndex(name));
            } else if (hasNumber && IsColorWord(word)) {
                // entry 0, and one past the table, are the automatic colour
                const int entry = number > 0 && number < colors.size() ? colorIndex(colors[number].value<QColor>()) : 0;
                text += '\\' + word + QByteArray::number(entry);
            } else {
                text += group.mid(i, j - i);
            }
            // Resumes right behind the number, so a delimiting space is copied as the next
            // ordinary character and still separates the word from the text.
            i = j;
        }
        out += text + "\n";
    }
    return out;
}

}  // namespace rtfheaders
