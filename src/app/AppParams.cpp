/*
 * Keeps one process-wide copy of the command line, taken from Qt on first use; with no
 * QCoreApplication by then, it stays empty until SetArguments fills it.
 */
#include "AppParams.h"

#include <QCoreApplication>
#include <QMutex>

namespace {
QMutex g_lock;
}

tAppParams& tAppParams::GetInstance() {
    static tAppParams instance;
    return instance;
}

tAppParams::tAppParams() {
    if (QCoreApplication::instance()) {
        QStringList all = QCoreApplication::arguments();
        if (!all.isEmpty()) all.removeFirst();
        arguments_ = all;
    }
    ParseCommandLine();
}

void tAppParams::SetArguments(const QStringList& argumentsWithoutProgram) {
    QMutexLocker lock(&g_lock);
    arguments_ = argumentsWithoutProgram;
    ParseCommandLine();
}

void tAppParams::ParseCommandLine() {
    params_.clear();
    for (qsizetype i = arguments_.size() - 1; i >= 0; --i) {
        QString p = arguments_.at(i);
        // Only one mark is cut, so "--x" becomes "-x".
        if (p.startsWith(u'-') || p.startsWith(u'/')) p.remove(0, 1);
        params_.append(p);
    }
}

bool FindCmdLineSwitch(const QString& name) {
    tAppParams& params = tAppParams::GetInstance();
    QMutexLocker lock(&g_lock);
    for (const QString& p : params.Arguments()) {
        // A lone "-" or "/" has no name after it and is skipped, so it cannot match even an empty
        // name.
        if (p.size() < 2 || (p.at(0) != u'-' && p.at(0) != u'/')) continue;
        if (QStringView(p).mid(1).compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}
