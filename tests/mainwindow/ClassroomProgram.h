#pragma once
// The classroom set in the real program: the program folder the build lays out, on the classroom's
// device file (a hub with four sensors), and the script's steps that take its experiment.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "SimProgram.h"

// The program folder of the classroom set: the built settings with a short settle time, the
// classroom's device file, the chapters' experiments and their scenarios.
inline void LayClassroom(SimProgram& program) {
    const QDir built(qEnvironmentVariable("TARVEL_PROGRAM_DIR"));
    QFile settings(built.filePath(QStringLiteral("tarvel.cfg")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    QFile classroom(QStringLiteral(TARVEL_CLASSROOM_FILE));
    ASSERT_TRUE(classroom.open(QIODevice::ReadOnly));
    ASSERT_NO_FATAL_FAILURE(
        program.Lay(settings.readAll().replace("Timeout=5000", "Timeout=300"), classroom.readAll()));
    ASSERT_TRUE(
        QFile::copy(built.filePath(QStringLiteral("experiments1.txt")), program.Path("experiments1.txt")));
    ASSERT_TRUE(QDir().mkpath(program.Path("scenario")));
    for (const QString& name : QDir(built.filePath(QStringLiteral("scenario"))).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("scenario/") + name),
                                program.Path("scenario") + QLatin1Char('/') + name));
}

// The classroom set, its hub's device file kept as hub.txt to plug the hub back in.
inline void LayClassroomAndItsHub(SimProgram& program) {
    ASSERT_NO_FATAL_FAILURE(LayClassroom(program));
    ASSERT_NO_FATAL_FAILURE(program.Write("hub.txt", program.Read("tarvel-sim.txt")));
}

// The script's steps that pull the classroom's hub out, keep the data ("Да"), plug it back in from
// hub.txt (LayClassroomAndItsHub) and answer the returning question with `answer`.
inline QByteArray PullAndPlugBackSteps(const SimProgram& program, const QByteArray& answer) {
    return "+0 unplug 4097\n"
           "+0 wait box Продолжить работу с данными?\n"
           "+0 press Да\n"
           "+0 wait idle\n"
           "+0 plug " +
           program.Path("hub.txt").toUtf8() +
           "\n"
           "+0 wait box Продолжить работу с данными?\n"
           "+0 press " +
           answer + "\n";
}

// The script's first steps in the chapter the program starts in: the experiment "Закон Ома: ток через
// резистор" taken from the chooser the chapter opens, the hub's sensors listed.
inline const QByteArray kExperimentChosen =
    "0 wait chooser\n"
    "+0 experiment 203\n"
    "+0 wait listed\n";

// The same as a person goes from the start screen: the chapter "Физика" pressed first.
inline const QByteArray kExperimentChosenFromTheStart =
    "0 wait start\n"
    "+0 chapter Физика\n"
    "+0 wait chooser\n"
    "+0 experiment 203\n"
    "+0 wait listed\n";
