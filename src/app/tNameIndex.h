#pragma once
// The Name=Value lines of a list looked up by name in constant time, with the rules of strlist::Value:
// names compare without letter case and the first of equal names wins. For readers that ask a long
// list for many names (a table's DataN rows), where a scan from the top per name would be quadratic.
// The index holds a reference to the list, which must outlive it and stay unchanged.
#include <QHash>
#include <QString>
#include <QStringList>

class tNameIndex {
public:
    explicit tNameIndex(const QStringList& lines);
    // Empty text when the name is absent.
    QString Value(const QString& name) const;
    int IndexOfName(const QString& name) const;

private:
    const QStringList& lines_;
    QHash<QString, int> index_;  // case-folded name -> first line with it
};
