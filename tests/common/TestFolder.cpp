/*
 * Redirects the program path into a temporary folder and puts the previous path back on
 * destruction, so nested instances must end in reverse order.
 */
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include "Paths.h"

TestFolder::TestFolder() : previous_(ProgramPath()) {
    SetProgramPath(Path(QStringLiteral("tarvel")));
}

TestFolder::~TestFolder() {
    SetProgramPath(previous_);
}

QString TestFolder::Path(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

void TestFolder::Write(const QString& name, const QByteArray& bytes) const {
    WriteFile(Path(name), bytes);
}

// A file that cannot be opened reads the same as an empty one.
QByteArray TestFolder::Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QDir().mkpath(QFileInfo(f).absolutePath());
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString TestData(const QString& name) {
    return QDir(QStringLiteral(TARVEL_TEST_DATA)).filePath(name);
}

bool LayProgram(const QString& built, const QString& to) {
    // The error_code overload reports a failed link instead of throwing, so the copy can follow;
    // neither replaces an existing target.
    std::error_code error;
    std::filesystem::create_hard_link(built.toStdString(), to.toStdString(), error);
    return !error || QFile::copy(built, to);
}
