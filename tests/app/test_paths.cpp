// Files that data names for opening or deleting are taken only from inside the program folder, after
// ".." and links are resolved.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Paths.h"

// Each case gives a name and the path expected back; an empty expected path means the name is
// refused. Backslashes count as separators and blanks around the name are dropped, so three
// spellings of doc/work.html give one result.
TEST(ProgramFolderFiles, OnlyFilesInsideTheFolderAreTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The expected paths are compared as whole strings. Were the temporary folder itself reached
    // through a link, resolved results would not begin with an unresolved top.
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkpath(QStringLiteral("prog/doc")));
    ASSERT_TRUE(QDir(top).mkpath(QStringLiteral("outside")));
    for (const char* name : {"prog/doc/work.html", "outside/evil.sh"}) {
        QFile f(top + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A link inside the folder that leads out of it, and one that stays in.
    ASSERT_TRUE(QFile::link(top + QStringLiteral("/outside"), top + QStringLiteral("/prog/out")));
    // Since links are resolved, the name "work" has to come back as its target,
    // prog/doc/work.html.
    ASSERT_TRUE(QFile::link(top + QStringLiteral("/prog/doc/work.html"), top + QStringLiteral("/prog/work")));
    const QString saved = ProgramPath();
    // No file named tarvel is created here; the path only tells which folder is the program's.
    SetProgramPath(top + QStringLiteral("/prog/tarvel"));
    const QString prog = top + QStringLiteral("/prog");
    const struct {
        QString name;
        QString taken;  // empty: refused
    } cases[] = {
        {QStringLiteral("doc/work.html"), prog + QStringLiteral("/doc/work.html")},
        {QStringLiteral("doc\\work.html"), prog + QStringLiteral("/doc/work.html")},
        {QStringLiteral(" doc/work.html "), prog + QStringLiteral("/doc/work.html")},
        {QStringLiteral("work"), prog + QStringLiteral("/doc/work.html")},
        {prog + QStringLiteral("/doc/work.html"), prog + QStringLiteral("/doc/work.html")},
        {QStringLiteral("doc/missing.txt"), prog + QStringLiteral("/doc/missing.txt")},
        {QStringLiteral("../outside/evil.sh"), QString()},
        {QStringLiteral("doc/../../outside/evil.sh"), QString()},
        {QStringLiteral("..\\outside\\evil.sh"), QString()},
        {top + QStringLiteral("/outside/evil.sh"), QString()},
        {QStringLiteral("/etc/hostname"), QString()},
        {QStringLiteral("out/evil.sh"), QString()},
        {QStringLiteral("out/missing.sh"), QString()},
        {QStringLiteral("."), QString()},
        {QString(), QString()},
    };
    // A missing file is judged by its folder: doc/missing.txt is taken, while out/missing.sh is
    // refused because out leads to outside.
    for (const auto& c : cases) EXPECT_EQ(InsideProgramFolder(c.name), c.taken) << c.name.toStdString();
    EXPECT_EQ(OutsideProgramFolderText(QStringLiteral("../x")),
              QStringLiteral("Файл \"../x\" находится вне папки программы и не будет открыт."));
    // The checks since the path was changed are EXPECT ones, which go on after a failure, so this
    // line is reached. An ASSERT among them would return early and leave the changed path to later
    // tests.
    SetProgramPath(saved);
}
