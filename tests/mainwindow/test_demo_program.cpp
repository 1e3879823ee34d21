// The full demo of scripts/run --demo all, end to end: the real program on sim/devices/demo.txt, with
// every simulated model, finds all its sensors, the start-up's chooser is cancelled, and a start is
// accepted; after six seconds of measuring every sensor's window holds points, and so does every line
// the sensor's stream draws (each channel of a multichannel device among them).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <cstdio>
#include <set>

#include "SimConfig.h"
#include "SimProgram.h"

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The sensors of a device file that open a window, counted as the simulator reads the file: a directly
// attached sensor is one; a hub offers a sensor on each of its ports that has a [sensor] section without
// a state, while a port whose section has one ("NULL" an empty port, "ERROR" a failed list entry) lists
// no sensor and opens no window. Only the devices behind the FTDI stand-in, the one driver laid out
// here, are found.
int SensorsWithWindows(const char* path) {
    sim::Config config;
    std::vector<std::string> errors;
    EXPECT_TRUE(sim::LoadConfigFile(path, config, &errors)) << path;
    for (const std::string& e : errors) ADD_FAILURE() << path << ": " << e;
    int count = 0;
    for (const sim::DeviceConfig& device : config.devices) {
        if (device.transport != "ftdi") continue;
        if (!device.hub) {
            ++count;
            continue;
        }
        std::set<int> ports;
        for (const sim::SensorConfig& sensor : device.sensors)
            if (sensor.port >= 0 && sensor.port < device.ports && sensor.state.empty())
                ports.insert(sensor.port);
        count += static_cast<int>(ports.size());
    }
    return count;
}

// Lines a window draws from something other than six seconds of the stream: a longer interval, an
// action after the measurement, or channels its model lacks. They may stay empty.
const QSet<QString>& LaterLines(const QString& windowClass) {
    static const QHash<QString, QSet<QString>> lines = {
        // The two-channel photogate's window hides channels 2 and 3.
        {QStringLiteral("TfmG749"), {QStringLiteral("Line2"), QStringLiteral("Line3")}},
        // A dose rate per 40 s interval.
        {QStringLiteral("TfmG547"), {QStringLiteral("Line1")}},
        // The count per 10 s period and its distribution, drawn by "Обработать".
        {QStringLiteral("TfmG577"),
         {QStringLiteral("Line1"), QStringLiteral("hist0"), QStringLiteral("hist1")}},
        // The computed pulsations, switched on after a measurement.
        {QStringLiteral("TfmD077"), {QStringLiteral("LineC")}},
        // The curve between the markers.
        {QStringLiteral("TfmG947"), {QStringLiteral("Line1")}},
        // The fitted exponent (D947, D647, D747, D149, D174) and the integral (D147, D177, D197).
        {QStringLiteral("TfmD947"), {QStringLiteral("Line1")}},
        {QStringLiteral("TfmD149"), {QStringLiteral("Line1")}},
        {QStringLiteral("TfmD147"), {QStringLiteral("Line1")}},
        // The deviation from the mean, from the tenth second on.
        {QStringLiteral("TfmD047"), {QStringLiteral("Line1")}},
        // The pulse and breathing rates, once whole periods have been seen.
        {QStringLiteral("TfmL647"), {QStringLiteral("Line1"), QStringLiteral("Line2")}},
        {QStringLiteral("TfmF647"), {QStringLiteral("Line1"), QStringLiteral("Line2")}},
    };
    static const QSet<QString> none;
    const auto it = lines.find(windowClass);
    return it == lines.end() ? none : *it;
}

TEST(DemoProgram, EveryWindowOfTheFullDemoMeasures) {
    // The program folder as scripts/run --demo all lays it out: the built settings with a short settle
    // time, the chapters' experiments, the stand-in driver and camera libraries, the full device file.
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    const QByteArray settings =
        ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300");
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(settings, ReadFile(QStringLiteral(TARVEL_DEMO_FILE))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_CAMERA), program.Path("libtarvelcam.so")));
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("/experiments1.txt"), program.Path("experiments1.txt")));
    ASSERT_TRUE(QDir().mkpath(program.Path("scenario")));
    for (QDirIterator it(built + QStringLiteral("/scenario"), QDir::Files); it.hasNext();) {
        const QString file = it.next();
        ASSERT_TRUE(QFile::copy(file, program.Path("scenario") + QLatin1Char('/') + it.fileName()));
    }
    // Each step waits for the one before: the chooser opens once the many devices are found, however
    // long that takes. The six seconds of measuring are what is tested: the lines a stream draws within
    // them (LaterLines names those it need not), counted from the devices running.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 experiment cancel\n"
                    "+0 wait listed\n"
                    "+0 state found.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait measuring\n"
                    "+6000 action acMeasureStop\n"
                    "+0 state measured.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    ASSERT_TRUE(log.contains("Script: 0 experiment cancel: cancelled")) << log.right(3000).toStdString();
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done")) << log.right(3000).toStdString();
    // No sensor refused the start, and nothing else raised a box.
    const QByteArray boxes = program.Read("boxes.txt");
    ASSERT_TRUE(boxes.isEmpty()) << boxes.toStdString();

    // Every sensor of the file is found, ticked and has its window.
    QStringList sensors;
    for (const QJsonValue row : program.State("found.json")[QStringLiteral("rows")].toArray()) {
        const QString model = row[QStringLiteral("subitems")].toArray().first().toString();
        if (model == QLatin1String("NULL")) continue;
        sensors << row[QStringLiteral("caption")].toString();
        EXPECT_TRUE(row[QStringLiteral("checked")].toBool()) << model.toStdString();
    }
    EXPECT_EQ(sensors.size(), SensorsWithWindows(TARVEL_DEMO_FILE));

    const QJsonArray windows = program.State("measured.json")[QStringLiteral("windows")].toArray();
    int withData = 0;
    QStringList windowTags, emptyWindows, emptyLines;
    for (const QJsonValue w : windows) {
        const QString name =
            w[QStringLiteral("caption")].toString() + u' ' + w[QStringLiteral("class")].toString();
        windowTags << QString::number(w[QStringLiteral("tag")].toInt());
        int points = 0;
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue series : plot[QStringLiteral("series")].toArray()) {
                const int count = series[QStringLiteral("count")].toInt();
                const QString line = series[QStringLiteral("name")].toString();
                points += count;
                if (count == 0 && !LaterLines(w[QStringLiteral("class")].toString()).contains(line))
                    emptyLines << name + QStringLiteral(": ") + line;
            }
        if (points > 0)
            ++withData;
        else
            emptyWindows << name;
    }
    std::printf("%d of %d windows hold data\n", withData, static_cast<int>(windows.size()));
    EXPECT_TRUE(emptyWindows.isEmpty()) << emptyWindows.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(emptyLines.isEmpty()) << emptyLines.join(QStringLiteral("; ")).toStdString();
    windowTags.sort();
    sensors.sort();
    EXPECT_EQ(windowTags, sensors);
}

}  // namespace
