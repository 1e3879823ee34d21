// The built program folder laid out for a benchmark's run of its own: the run writes its own settings,
// lists and scenarios over the laid ones, and the built folder, which the tests read as shipped, stays
// as it was built.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "ProgramRun.h"
#include "TestFolder.h"

namespace {

std::string ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(cannot be read)";
}

ino_t Inode(const QString& path) {
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_ino : 0;
}

}  // namespace

TEST(LaidProgramFolder, WritesInTheLaidFolderLeaveTheBuiltFolderAsItWas) {
    QTemporaryDir built;
    QTemporaryDir laid;
    ASSERT_TRUE(built.isValid() && laid.isValid());
    const QDir from(built.path());
    const QDir to(laid.path());
    const char* const data[] = {"tarvel.cfg", "experiments1.txt", "scenario/007scn.ini", "Template.rtf"};
    for (const char* name : data)
        ASSERT_TRUE(WriteFile(from.filePath(QString::fromLatin1(name)), QByteArray("built ") + name));
    ASSERT_TRUE(WriteFile(from.filePath(QStringLiteral("tarvel")), "the program"));
    ASSERT_TRUE(QFile::setPermissions(from.filePath(QStringLiteral("tarvel")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    ASSERT_EQ(LayProgramFolder(built.path().toStdString(), laid.path().toStdString()), "");
    for (const char* name : data) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadAll(to.filePath(QString::fromLatin1(name))), std::string("built ") + name);
        // The run's own file, written as a test or a benchmark writes it: over the file, in place.
        QFile f(to.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the run's own");
    }
    for (const char* name : data) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadAll(from.filePath(QString::fromLatin1(name))), std::string("built ") + name);
        EXPECT_EQ(ReadAll(to.filePath(QString::fromLatin1(name))), "the run's own");
    }
    // The program file, which no run writes, is the built one itself rather than a copy of its size.
    EXPECT_EQ(Inode(to.filePath(QStringLiteral("tarvel"))), Inode(from.filePath(QStringLiteral("tarvel"))));
}
