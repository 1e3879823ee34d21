/*
 * Scans the list once into a hash of line numbers; a value is cut from the referenced list only at
 * lookup.
 */
#include "tNameIndex.h"

#include "StringList.h"

tNameIndex::tNameIndex(const QStringList& lines) : lines_(lines) {
    index_.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        QString name = line.left(eq).toCaseFolded();
        // Without this test insert would replace the entry, and the last of equal names would win.
        if (!index_.contains(name)) index_.insert(name, i);
    }
}

int tNameIndex::IndexOfName(const QString& name) const {
    return index_.value(name.toCaseFolded(), -1);
}

QString tNameIndex::Value(const QString& name) const {
    const int i = IndexOfName(name);
    return i < 0 ? QString() : strlist::ValueOf(lines_.at(i));
}
