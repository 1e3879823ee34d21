// The classroom demo of scripts/run --demo, end to end: the real program in chapter "Физика" on the
// device file sim/devices/classroom.txt with the shipped experiments finds the hub's four sensors,
// opens the experiment chooser by itself, takes "Закон Ома: ток через резистор" from it, keeps the
// experiment's two windows, measures values in both, and offers the simulated camera.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>

#include "SimProgram.h"

namespace {

QJsonObject Window(const QJsonObject& state, const QString& cls) {
    for (const QJsonValue& w : state.value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("class")).toString() == cls) return w.toObject();
    return QJsonObject();
}

int Points(const QJsonObject& window) {
    int n = 0;
    for (const QJsonValue& plot : window.value(QStringLiteral("plots")).toArray())
        for (const QJsonValue& series : plot.toObject().value(QStringLiteral("series")).toArray())
            n += series.toObject().value(QStringLiteral("count")).toInt();
    return n;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

TEST(ClassroomProgram, FindsTheHubChoosesAnExperimentAndMeasures) {
    // The program folder as scripts/run --demo lays it out: the built settings with a short settle
    // time, the chapters' experiments, the stand-in driver and camera libraries, the classroom file.
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    const QByteArray settings =
        ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300");
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(settings, ReadFile(QStringLiteral(TARVEL_CLASSROOM_FILE))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_CAMERA), program.Path("libtarvelcam.so")));
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("/experiments1.txt"), program.Path("experiments1.txt")));
    ASSERT_TRUE(QDir().mkpath(program.Path("scenario")));
    for (QDirIterator it(built + QStringLiteral("/scenario"), QDir::Files); it.hasNext();) {
        const QString file = it.next();
        ASSERT_TRUE(QFile::copy(file, program.Path("scenario") + QLatin1Char('/') + it.fileName()));
    }
    // Yes and Yes: the shipped experiment's table starts empty.
    program.Answers = QStringLiteral("6 6");
    ASSERT_NO_FATAL_FAILURE(
        program.Run("4000 state found.json\n"
                    "6000 experiment 203\n"
                    "6500 state chosen.json\n"
                    "7000 action acMeasureStart\n"
                    "10000 action acMeasureStop\n"
                    "10500 state measured.json\n"
                    "11000 action acMeasureCamera\n"
                    "12500 state camera.json\n"
                    "13000 quit\n"));
    const QByteArray log = program.Read("tarvel.log");

    const QJsonArray rows = program.State("found.json").value(QStringLiteral("rows")).toArray();
    QStringList models;
    for (const QJsonValue& row : rows)
        models << row.toObject().value(QStringLiteral("subitems")).toArray().first().toString();
    EXPECT_EQ(models, QStringList({"F727", "V647", "G747", "R747"})) << log.toStdString();
    // The start-up opened the chooser once the sensors were found.
    EXPECT_TRUE(log.contains("experiment 203: chosen in the open chooser")) << log.toStdString();

    const QJsonObject chosen = program.State("chosen.json");
    EXPECT_TRUE(chosen.value(QStringLiteral("title")).toString().contains(QStringLiteral("[Закон Ома")));
    QStringList classes;
    for (const QJsonValue& w : chosen.value(QStringLiteral("windows")).toArray())
        classes << w.toObject().value(QStringLiteral("class")).toString();
    classes.sort();
    EXPECT_EQ(classes, QStringList({"TfmF727", "TfmV647"}));

    const QJsonObject measured = program.State("measured.json");
    EXPECT_GT(Points(Window(measured, QStringLiteral("TfmV647"))), 5) << log.toStdString();
    EXPECT_GT(Points(Window(measured, QStringLiteral("TfmF727"))), 0) << log.toStdString();

    const QJsonArray cameras = Window(program.State("camera.json"), QStringLiteral("TfmCamera"))
                                   .value(QStringLiteral("state"))
                                   .toObject()
                                   .value(QStringLiteral("cameras"))
                                   .toArray();
    ASSERT_EQ(cameras.size(), 2) << log.toStdString();
    EXPECT_TRUE(cameras[1].toString().startsWith(QStringLiteral("Демо-камера")));
}

}  // namespace
