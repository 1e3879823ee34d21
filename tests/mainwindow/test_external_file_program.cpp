// The experiment's external file in the real program: a scenario that names a file outside the program
// folder, by ".." or by an absolute path, has it refused with a message; nothing is started.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SimProgram.h"

TEST(ExternalFileProgram, FilesOutsideTheProgramFolderAreRefusedAndNeverRun) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString marker = outside.filePath(QStringLiteral("ran"));
    const QString evil = outside.filePath(QStringLiteral("evil.sh"));
    {
        QFile f(evil);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    }
    QFile::setPermissions(evil, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    for (const QString& named : {QStringLiteral("../../../../../../../../..") + evil, evil}) {
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(
            program.Lay("Timeout=300\r\nUseFTDI=1\r\nUseCDC=0\r\n"
                        "ExperimentsListFile1=experiments1.txt\r\n",
                        ""));
        ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("scenario")));
        ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "1=.\\scenario\\001scn.ini\r\n"));
        ASSERT_NO_FATAL_FAILURE(program.Write(
            "scenario/001scn.ini",
            "[General]\r\nID=1\r\nName=Opyt\r\nSensorCount=0\r\n[Process]\r\nExternalApp=" + named.toUtf8() +
                "\r\n"));
        ASSERT_NO_FATAL_FAILURE(
            // The refusal's box comes at once; the time after it is for a file that was started
            // nonetheless to leave its mark.
            program.Run("0 wait chooser\n"
                        "+0 experiment 1\n"
                        "+0 action acServiceRunExt\n"
                        "+0 wait box находится вне папки программы\n"
                        "+1500 quit\n"));
        const QString log = QString::fromUtf8(program.Read("tarvel.log"));
        EXPECT_TRUE(log.contains(QStringLiteral("Script: +0 experiment 1: chosen"))) << log.toStdString();
        const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
        EXPECT_TRUE(boxes.contains(
            QStringLiteral("Файл \"%1\" находится вне папки программы и не будет открыт.").arg(named)))
            << boxes.toStdString();
        EXPECT_FALSE(QFile::exists(marker));
    }
}
