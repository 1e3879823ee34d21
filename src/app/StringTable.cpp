/*
 * Reads the compiled-in text files once, at the first lookup, into a map from number to text, and
 * lays overrides over it for the rest of the run. Lookups by number try the override first, then
 * the built-in text; two reverse lookups go from a text to its counterpart in the other layer. All
 * of them share one table behind a mutex that is not recursive, so code holding it must not call
 * another function here that locks.
 */
#include "StringTable.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <algorithm>

namespace {

// One line per entry: NUMBER="TEXT" with the escapes \r \n \t \" and \\; '#' starts a comment line.
QString Unescape(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s.at(i);
        if (c == u'\\' && i + 1 < s.size()) {
            QChar n = s.at(++i);
            switch (n.unicode()) {
                case 'r':
                    out += u'\r';
                    break;
                case 'n':
                    out += u'\n';
                    break;
                case 't':
                    out += u'\t';
                    break;
                default:
                    out += n;
                    break;
            }
        } else {
            out += c;
        }
    }
    return out;
}

struct Table {
    QMutex lock;
    QHash<int, QString> builtIn;
    QHash<int, QString> overrides;
    // The entries of each built-in text, in number order, for ActiveStrOf.
    QHash<QString, QList<int>> byText;
    unsigned generation = 0;

    Table() {
        QDir dir(QStringLiteral(":/strings"));
        // Files are read in name order, and a number met again replaces the earlier text.
        for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
            for (QString line : lines) {
                // Trimming also takes off the CR of a CR LF line end.
                line = line.trimmed();
                if (line.isEmpty() || line.startsWith(u'#')) continue;
                qsizetype eq = line.indexOf(u'=');
                if (eq < 0) continue;
                bool ok = false;
                int id = line.left(eq).trimmed().toInt(&ok);
                QStringView v = QStringView(line).mid(eq + 1).trimmed();
                // The length check keeps a single quote mark from passing as both the opening and
                // the closing one.
                if (!ok || v.size() < 2 || v.front() != u'"' || v.back() != u'"') continue;
                builtIn.insert(id, Unescape(v.mid(1, v.size() - 2)));
            }
        }
        for (auto it = builtIn.cbegin(); it != builtIn.cend(); ++it) byText[*it].append(it.key());
        // The hash yields its keys in no fixed order; ActiveStrOf relies on ascending numbers.
        for (QList<int>& ids : byText) std::sort(ids.begin(), ids.end());
    }
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

QString LoadStr(int id) {
    Table& t = table();
    QMutexLocker lock(&t.lock);
    auto it = t.overrides.constFind(id);
    if (it != t.overrides.cend()) return *it;
    return t.builtIn.value(id);
}

void OverrideStr(int id, const QString& text) {
    Table& t = table();
    QMutexLocker lock(&t.lock);
    ++t.generation;
    if (text.isEmpty())
        t.overrides.remove(id);
    else
        t.overrides.insert(id, text);
}

// Arguments are not scanned again, so a "%s" inside one stays as it is. "%d of %s%%" with "3" and
// "x" gives "3 of x%"; a missing argument leaves nothing, a surplus one is ignored.
QString LoadStrFmt(int id, const QStringList& args) {
    const QString pattern = LoadStr(id);
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern.at(i);
        if (c == u'%' && i + 1 < pattern.size()) {
            QChar k = pattern.at(i + 1);
            if (k == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            if (k == u's' || k == u'd') {
                out += next < args.size() ? args.at(next) : QString();
                ++next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString BuiltInStrOf(const QString& text) {
    Table& t = table();
    QMutexLocker lock(&t.lock);
    for (auto it = t.overrides.cbegin(); it != t.overrides.cend(); ++it)
        if (*it == text) return t.builtIn.value(it.key(), text);
    return text;
}

QString ActiveStrOf(const QString& text) {
    Table& t = table();
    QMutexLocker lock(&t.lock);
    const auto at = t.byText.constFind(text);
    if (at == t.byText.cend()) return text;
    // The lowest overridden number wins: with the text under 12 and 40 and only 40 overridden,
    // 40's override is returned.
    for (int id : *at)
        if (const auto o = t.overrides.constFind(id); o != t.overrides.cend()) return *o;
    return text;
}

unsigned StrGeneration() {
    Table& t = table();
    QMutexLocker lock(&t.lock);
    return t.generation;
}
