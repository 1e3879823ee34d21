#pragma once
// A key of an experiment's [Process] section read as strlist::Value reads it. The main window's
// actions ask for some keys at every idle moment, and the section of a scenario of many charts holds
// hundreds of thousands of their lines, each asking a search through all of them: for a long section
// the values found are kept while the section is the same list.
#include <QString>
#include <QStringList>
#include <map>

#include "StringList.h"

inline QString ProcessOption(const QStringList& process, const QString& name) {
    constexpr qsizetype kKeptFrom = 10000;
    if (process.size() < kKeptFrom) return strlist::Value(process, name);
    struct tKept {
        const QString* data = nullptr;
        qsizetype size = -1;
        std::map<QString, QString> values;
    };
    static tKept kept;
    if (kept.data != process.constData() || kept.size != process.size())
        kept = {process.constData(), process.size(), {}};
    auto found = kept.values.find(name);
    if (found == kept.values.end()) found = kept.values.emplace(name, strlist::Value(process, name)).first;
    return found->second;
}
