#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include "StringTable.h"

namespace {
QMutex g_pathsLock;
QString g_path;
}  // namespace

QString ProgramPath() {
    QMutexLocker lock(&g_pathsLock);
    if (g_path.isEmpty()) g_path = QCoreApplication::applicationFilePath();
    return g_path;
}

QString ProgramFolder() {
    return QFileInfo(ProgramPath()).absolutePath();
}

void SetProgramPath(const QString& path) {
    QMutexLocker lock(&g_pathsLock);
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

namespace {
// The canonical form of a path whose last parts may not exist: the path itself when it exists (the
// system resolves its links and ".." in order), else its nearest existing folder with the rest
// appended, so a link on the way cannot lead out unseen.
QString ResolvedPath(const QString& path) {
    const QString whole = QFileInfo(path).canonicalFilePath();
    if (!whole.isEmpty()) return whole;
    QString existing = QDir::cleanPath(path);
    QStringList rest;
    for (;;) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty()) {
            rest.prepend(canonical);
            return QDir::cleanPath(rest.join(u'/'));
        }
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash < 0) return QString();
        rest.prepend(existing.mid(slash + 1));
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
}
}  // namespace

QString InsideProgramFolder(const QString& name) {
    const QString trimmed = QString(name).trimmed().replace(u'\\', u'/');
    if (trimmed.isEmpty()) return QString();
    const QString root = QFileInfo(ProgramFolder()).canonicalFilePath();
    if (root.isEmpty()) return QString();
    const QString path = ResolvedPath(QDir(root).absoluteFilePath(trimmed));
    if (path.isEmpty() || !path.startsWith(root + u'/')) return QString();
    return path;
}

QString OutsideProgramFolderText(const QString& name) {
    return LoadStr(6059).arg(name);
}
