// Every window family opened again in the real program on the full demo's simulated sensors: a
// sensor's window closed by its row and ticked again (twice for every sensor, 25 times for some) is
// one fresh window of the same family, which shows no points, markers or readouts of the window it
// replaces, keeps the averaging a person typed when the settings are kept, measures once a run as
// many points as before, and exports only its own run.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <map>

#include "ClassroomProgram.h"
#include "SimProgram.h"

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The open windows of a state file by their sensor's tag, each tag's windows in creation order.
std::map<int, std::vector<QJsonObject>> OpenWindows(const QJsonObject& state) {
    std::map<int, std::vector<QJsonObject>> windows;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (!w[QStringLiteral("closing")].toBool())
            windows[w[QStringLiteral("tag")].toInt()].push_back(w.toObject());
    return windows;
}

// A window's points by "plot.line".
std::map<QString, int> Lines(const QJsonObject& window) {
    std::map<QString, int> lines;
    for (const QJsonValue plot : window[QStringLiteral("plots")].toArray())
        for (const QJsonValue series : plot[QStringLiteral("series")].toArray())
            lines[plot[QStringLiteral("name")].toString() + u'.' +
                  series[QStringLiteral("name")].toString()] = series[QStringLiteral("count")].toInt();
    return lines;
}

// What a window tells of itself, without what follows its size (the ticks an axis of that length
// labels), which the arrangement of the start-up's windows gives them.
QJsonObject OwnState(const QJsonObject& window) {
    QJsonObject own = window[QStringLiteral("state")].toObject();
    own.remove(QStringLiteral("ticks"));
    own.remove(QStringLiteral("labels"));
    return own;
}

// The rows cycled: every sensor row twice; these 25 times (the first hub's temperature sensor, a
// multichannel sensor, a motion sensor, an oscilloscope).
constexpr int kRowsToCycle = 120;
const std::map<QString, int> kOftenCycled = {{"F727", 25}, {"LD47", 25}, {"R747", 25}, {"L149", 25}};

TEST(ReopenProgram, EveryFamilysWindowOpenedAgainIsOneFreshWindow) {
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    const QByteArray settings =
        ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300");
    SimProgram program;
    // The windows' settings are written as they close: the window opened again reads them.
    program.Switches << QStringLiteral("-SAVE_SENSOR_SETTINGS");
    ASSERT_NO_FATAL_FAILURE(program.Lay(settings, ReadFile(QStringLiteral(TARVEL_DEMO_FILE))));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", ""));
    // The rows' models, as the start-up lists them, are known only once it has: a first run lists them.
    ASSERT_NO_FATAL_FAILURE(program.Run("0 wait listed\n+0 state listed.json\n+0 quit\n"));
    std::map<int, QString> models;
    for (const QJsonValue row : program.State("listed.json")[QStringLiteral("rows")].toArray())
        models[row[QStringLiteral("caption")].toString().toInt()] =
            row[QStringLiteral("subitems")].toArray().first().toString();
    ASSERT_GT(models.size(), 100u);
    const auto rowOf = [&models](const QString& model) {
        for (const auto& [row, m] : models)
            if (m == model) return row;
        ADD_FAILURE() << "no row of " << model.toStdString();
        return 0;
    };
    const QByteArray voltage = QByteArray::number(rowOf(QStringLiteral("V647")));

    // A person types an averaging count into the voltage window, measures, sets its markers; then
    // every window is closed by its row and opened again, and a second run measures as long.
    QByteArray script =
        "0 wait listed\n"
        "+0 wait idle\n"
        "+0 state opened.json\n"
        "+0 type " +
        voltage +
        " edAVG 5\n"
        "+0 action acMeasureStart\n"
        "+0 wait measuring\n"
        "+2000 action acMeasureStop\n"
        "+0 wait stopped\n"
        "+0 click " +
        voltage +
        " Plot0 120,80\n"
        "+0 click " +
        voltage +
        " Plot0 60,80 right\n"
        "+0 state measured.json\n";
    for (int row = 0; row < kRowsToCycle; ++row) {
        const auto often = kOftenCycled.find(models.count(row) ? models[row] : QString());
        const int times = often == kOftenCycled.end() ? 2 : often->second;
        for (int again = 0; again < times; ++again)
            script +=
                "+0 uncheck " + QByteArray::number(row) + "\n+0 check " + QByteArray::number(row) + "\n";
    }
    // The voltage window opened last is the active one, which the export writes.
    script += "+0 uncheck " + voltage + "\n+0 check " + voltage + "\n";
    script +=
        "+0 wait idle\n"
        "+0 state reopened.json\n"
        "+0 action acMeasureStart\n"
        "+0 wait measuring\n"
        "+2000 action acMeasureStop\n"
        "+0 wait stopped\n"
        "+0 state again.json\n"
        "+0 click " +
        voltage +
        " Plot0 120,80\n"
        "+0 export voltage.txt\n"
        "+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray boxes = program.Read("boxes.txt");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.toStdString();

    const auto opened = OpenWindows(program.State("opened.json"));
    const auto measured = OpenWindows(program.State("measured.json"));
    const auto reopened = OpenWindows(program.State("reopened.json"));
    const auto again = OpenWindows(program.State("again.json"));
    ASSERT_GT(opened.size(), 100u);
    for (const auto& [tag, windows] : opened) {
        const QJsonObject& first = windows.front();
        const std::string name =
            (first[QStringLiteral("caption")].toString() + u' ' + first[QStringLiteral("class")].toString())
                .toStdString();
        SCOPED_TRACE(name);
        // One window of the same family, and no other.
        ASSERT_EQ(windows.size(), 1u);
        ASSERT_EQ(reopened.count(tag) ? reopened.at(tag).size() : 0u, 1u);
        ASSERT_EQ(again.count(tag) ? again.at(tag).size() : 0u, 1u);
        const QJsonObject& fresh = reopened.at(tag).front();
        EXPECT_EQ(fresh[QStringLiteral("class")], first[QStringLiteral("class")]);
        // Fresh: no point, marker or readout of the window before, as the window first opened.
        for (const auto& [line, count] : Lines(fresh)) EXPECT_EQ(count, 0) << line.toStdString();
        EXPECT_EQ(fresh[QStringLiteral("markers")], first[QStringLiteral("markers")]);
        EXPECT_EQ(fresh[QStringLiteral("readout")], first[QStringLiteral("readout")]);
        EXPECT_EQ(OwnState(fresh), OwnState(first));
        // A run as long as the first draws as many points, once each: none lost, none doubled.
        const auto before = Lines(measured.at(tag).front());
        const auto after = Lines(again.at(tag).front());
        for (const auto& [line, count] : before) {
            const int now = after.count(line) ? after.at(line) : 0;
            EXPECT_GE(now, count / 2) << line.toStdString() << ": " << count << " points at first";
            EXPECT_LE(now, count * 3 / 2 + 3) << line.toStdString() << ": " << count << " points at first";
        }
    }
    EXPECT_EQ(reopened.size(), opened.size());

    // The averaging typed into the voltage window is the window's again, and its export writes the
    // second run's points up to the marker alone.
    const QJsonObject voltageWindow = again.at(voltage.toInt()).front();
    const int points = Lines(voltageWindow)[QStringLiteral("Plot0.Line0")];
    // A point for every five samples, as in the first run (one more or less as the run's end falls),
    // not one for every sample.
    const int averaged = Lines(measured.at(voltage.toInt()).front())[QStringLiteral("Plot0.Line0")];
    EXPECT_NEAR(points, averaged, 1);
    const QByteArray exported = program.Read("voltage.txt");
    const qsizetype rows = exported.count("\r\n");
    ASSERT_GT(rows, 1) << exported.toStdString();
    // Its title line, then a line a point.
    EXPECT_LE(rows - 1, points) << exported.toStdString();
}

// The camera window closed by its frame's × and opened again from the menu, 25 times: one window,
// whose camera list names each camera once, which shows the chosen camera and records.
TEST(ReopenProgram, TheCameraWindowOpenedAgainIsOneWindowThatRecords) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n",
                    "[camera]\nname = Демо-камера\nid = demo-1\nformats = 640x480@25\n"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STANDIN_CAMERA), program.Path("libtarvelcam.so")));
    ASSERT_NO_FATAL_FAILURE(
        program.LayExperiment(11, "[General]\r\nID=11\r\nName=Camera\r\nSensorCount=0\r\n"));
    QByteArray script =
        "0 wait chooser\n"
        "+0 experiment 11\n";
    for (int again = 0; again < 25; ++again)
        script += "+0 action acMeasureCamera\n+0 wait idle\n+0 click -1 ×\n";
    script +=
        "+0 action acMeasureCamera\n"
        "+0 wait idle\n"
        "+0 state live.json\n"
        "+0 file rec.avi\n"
        "+0 action acViewRecord\n"
        "+1000 action acViewRecord\n"
        "+0 state recorded.json\n"
        "+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");
    // Each × closed the window (the log is written in the system's one-byte code page).
    int closed = 0;
    for (const QByteArray& line : log.split('\n'))
        if (line.contains("Script: +0 click -1 ") && line.trimmed().endsWith(": closed")) ++closed;
    EXPECT_EQ(closed, 25) << log.right(3000).toStdString();
    for (const char* name : {"live.json", "recorded.json"}) {
        SCOPED_TRACE(name);
        const auto windows = OpenWindows(program.State(name));
        ASSERT_EQ(windows.size(), 1u);
        ASSERT_EQ(windows.count(-1) ? windows.at(-1).size() : 0u, 1u) << log.right(3000).toStdString();
    }
    const QJsonObject live =
        OpenWindows(program.State("live.json")).at(-1).front()[QStringLiteral("state")].toObject();
    EXPECT_EQ(live[QStringLiteral("camera")].toInt(), 1);
    EXPECT_EQ(live[QStringLiteral("cameras")].toArray().size(), 2);
    const QJsonObject recorded =
        OpenWindows(program.State("recorded.json")).at(-1).front()[QStringLiteral("state")].toObject();
    EXPECT_TRUE(recorded[QStringLiteral("open")].toBool()) << log.right(3000).toStdString();
    EXPECT_GT(recorded[QStringLiteral("length")].toInt(), 0);
}

// The classroom's windows closed by their frames' × during a run (the sensor list stays locked until
// it ends) and ticked again after it: the next run draws in them as many points as a run as long drew
// before, with no box, as in the windows left open.
TEST(ReopenProgram, WindowsClosedDuringARunMeasureTheNextOneOnce) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(LayClassroom(program));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 experiment cancel\n"
                    "+0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait measuring\n"
                    "+1500 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state first.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait measuring\n"
                    "+500 click 1 ×\n"
                    "+0 click 3 ×\n"
                    "+1000 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state closed.json\n"
                    "+0 check 1\n"
                    "+0 check 3\n"
                    "+0 wait idle\n"
                    "+0 state reopened.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait measuring\n"
                    "+1500 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state again.json\n"
                    "+0 quit\n"));
    const QByteArray boxes = program.Read("boxes.txt");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.toStdString();
    const QJsonObject closedState = program.State("closed.json");
    const auto closed = OpenWindows(closedState);
    EXPECT_EQ(closed.count(1) + closed.count(3), 0u);
    EXPECT_EQ(Rows(closedState), QStringList({"0 F727 +", "1 V647 -", "2 G747 +", "3 R747 -"}));
    const auto first = OpenWindows(program.State("first.json"));
    const auto reopened = OpenWindows(program.State("reopened.json"));
    const auto again = OpenWindows(program.State("again.json"));
    ASSERT_EQ(first.size(), 4u);
    for (const auto& [tag, windows] : first) {
        SCOPED_TRACE(windows.front()[QStringLiteral("caption")].toString().toStdString());
        ASSERT_EQ(reopened.count(tag) ? reopened.at(tag).size() : 0u, 1u);
        ASSERT_EQ(again.count(tag) ? again.at(tag).size() : 0u, 1u);
        for (const auto& [line, count] : Lines(reopened.at(tag).front()))
            if (tag == 1 || tag == 3) {
                EXPECT_EQ(count, 0) << line.toStdString();
            }
        const auto after = Lines(again.at(tag).front());
        for (const auto& [line, count] : Lines(windows.front())) {
            const int now = after.count(line) ? after.at(line) : 0;
            EXPECT_GE(now, count / 2) << line.toStdString() << ": " << count << " points at first";
            EXPECT_LE(now, count * 3 / 2 + 3) << line.toStdString() << ": " << count << " points at first";
        }
    }
}

}  // namespace
