#pragma once
// What the end-to-end tests of the processing window start the real program with: its settings, a
// simulated hub with a voltage and a temperature sensor, and the program folder's own experiment
// list and scenarios, as the build lays them out.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "SimProgram.h"

inline const QByteArray kSettings =
    "Timeout=300\r\nUseFTDI=1\r\nUseCDC=0\r\nExperimentsListFile1=experiments1.txt\r\n";

inline const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = V647\nserial = 00000012\ncoding = decimal\nwave = ramp\noffset = 2.5\n"
    "amplitude = 2.5\nwave_period_ms = 4000\ncaption = Напряжение\nunits = В\n"
    "[sensor]\nport = 1\nmodel = F727\nserial = 00000011\ncoding = decimal\nwave = sine\noffset = 22\n"
    "amplitude = 3\nwave_period_ms = 8000\ncaption = Температура\nunits = °C\n"
    "[sensor]\nport = 2\nstate = NULL\n[sensor]\nport = 3\nstate = NULL\n";

inline void CopyExperiments(const SimProgram& program) {
    const QDir from(QStringLiteral(TARVEL_PROGRAM_DIR));
    ASSERT_TRUE(QFile::copy(from.filePath("experiments1.txt"), program.Path("experiments1.txt")));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("scenario")));
    for (const QString& name : QDir(from.filePath("scenario")).entryList({"*.ini"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(from.filePath("scenario/" + name), program.Path("scenario") + "/" + name));
}

// The program folder of these tests: the settings, the hub and the shipped experiments.
inline void LayScenarioProgram(SimProgram& program) {
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    ASSERT_NO_FATAL_FAILURE(CopyExperiments(program));
}

// The script's first steps: both of the hub's sensors ticked in the chooser the program opens, then
// the experiment taken.
inline QByteArray ExperimentChosen(int experiment) {
    return "0 wait chooser\n+0 check 0\n+0 check 1\n+0 experiment " + QByteArray::number(experiment) + "\n";
}

// A measurement started and, once the table holds rows records, stopped.
inline QByteArray Measured(int rows) {
    return "+0 action acMeasureStart\n+0 wait rows " + QByteArray::number(rows) +
           "\n+0 action acMeasureStop\n";
}
