#include "StringList.h"

#include "Utils.h"

namespace strlist {

QString NameOf(const QString& line) {
    qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

QString ValueOf(const QString& line) {
    qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

int IndexOfName(const QStringList& lines, const QString& name) {
    // A line's name ends at its first "=": a name holding one is no line's.
    const qsizetype n = name.size();
    if (name.contains(u'=')) return -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Names of other lengths never match, whatever their letter case; the "=" is looked at first,
        // so that a long list is passed over without a search of each line.
        if (line.size() > n && line.at(n) == u'=' && QStringView(line).left(n).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Value(const QStringList& lines, const QString& name) {
    int i = IndexOfName(lines, name);
    return i < 0 ? QString() : ValueOf(lines.at(i));
}

int SetValue(QStringList& lines, const QString& name, const QString& value) {
    int i = IndexOfName(lines, name);
    QString line = name + u'=' + value;
    if (i < 0) {
        lines.append(line);
        return int(lines.size()) - 1;
    }
    lines[i] = line;
    return i;
}

QStringList SplitLines(const QString& text) {
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            out.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) out.append(text.mid(start));
    return out;
}

QString JoinLines(const QStringList& lines) {
    QString out;
    for (const QString& l : lines) {
        out += l;
        out += QStringLiteral("\r\n");
    }
    return out;
}

bool IsTrue(const QString& value) {
    return value.toUpper() == QLatin1String("TRUE");
}

double NumberOr(const QString& text, double def) {
    double v = def;
    return TryStrToFloatAnySep(text, &v) ? v : def;
}

double NumberOr(const QStringList& lines, const QString& name, double def) {
    return NumberOr(Value(lines, name), def);
}

}  // namespace strlist
