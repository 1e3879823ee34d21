#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {
QMutex g_lock;
QString g_path;
}  // namespace

QString ProgramPath() {
    QMutexLocker lock(&g_lock);
    if (g_path.isEmpty()) g_path = QCoreApplication::applicationFilePath();
    return g_path;
}

QString ProgramFolder() {
    return QFileInfo(ProgramPath()).absolutePath();
}

void SetProgramPath(const QString& path) {
    QMutexLocker lock(&g_lock);
    g_path = path;
}

QString ChangeFileExt(const QString& path, const QString& ext) {
    qsizetype slash = path.lastIndexOf(u'/');
    qsizetype dot = path.lastIndexOf(u'.');
    if (dot > slash) return path.left(dot) + ext;
    return path + ext;
}

QString ProgramFile(const QString& name) {
    return QDir(ProgramFolder()).filePath(name);
}
