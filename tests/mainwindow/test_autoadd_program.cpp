// Automatic adding in the real program: the classroom hub's voltage sensor sampled 10, 100 and 1000
// times a second, each rate in an experiment of its own with "UseAutoAdd" and an "APPEND" table.
// After each run the processing table holds one row for every point the voltage window plots, the
// newest one included, however the samples reached the window. With two sensors of one model on two
// hubs, the first listed alone fills the table.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>

#include "SimProgram.h"

namespace {

// The classroom's hub with its voltage sensor alone; it samples at most 1000 times a second.
const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nname = HUB4\nversion = 2.0\n"
    "date = 01.09.2024\nserial = 00000100\nports = 4\n\n"
    "[sensor]\nport = 1\nmodel = V647\nserial = 00000012\ncoding = decimal\nwave = ramp\n"
    "offset = 2.5\namplitude = 2.5\nwave_period_ms = 4000\nmin_freq = 1000\nmax_freq = 1000000\n"
    "caption = U\nunits = V\n";

// An experiment of the chapter's first folder with the voltage sensor sampled every period
// microseconds and its points added into an "APPEND" table of time and voltage.
QByteArray Scenario(int id, int period) {
    return QStringLiteral(
               "[General]\r\nID=%1\r\nParentID=200\r\nName=Auto add %1\r\nVisible=1\r\nSensorCount=1\r\n\r\n"
               "[Sensor0]\r\nName=V647\r\nID=2\r\nFreq=%2\r\nMin=0\r\nMax=5\r\nMinX=0\r\nMaxX=20\r\n\r\n"
               "[Process]\r\nUseAutoAdd=TRUE\r\ntsTable.TabVisible=TRUE\r\ntsTable.Mode=APPEND\r\n\r\n"
               "[Table]\r\nFieldCount=3\r\nRecordCount=0\r\n"
               "Field0_Name=N\r\nField0_Type=AUTOINC\r\nField0_Visible=TRUE\r\n"
               "Field1_Name=_T_V647\r\nField1_Type=FLOAT\r\nField1_DisplayFormat=0.0000\r\n"
               "Field1_Visible=TRUE\r\n"
               "Field2_Name=_V647\r\nField2_Type=FLOAT\r\nField2_DisplayFormat=0.0000\r\n"
               "Field2_Visible=TRUE\r\n")
        .arg(id)
        .arg(period)
        .toLatin1();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QJsonObject Window(const QJsonObject& state, const QString& cls) {
    for (const QJsonValue& w : state.value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("class")).toString() == cls) return w.toObject();
    return QJsonObject();
}

double Number(const QJsonValue& text) {
    return text.toString().replace(u',', u'.').toDouble();
}

TEST(AutoAddProgram, TheTableKeepsEveryPointAtEveryRate) {
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(
        ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300"), kDevices));
    ASSERT_TRUE(QDir().mkpath(program.Path("scenario")));
    for (QDirIterator it(built + QStringLiteral("/scenario"), QDir::Files); it.hasNext();) {
        const QString file = it.next();
        ASSERT_TRUE(QFile::copy(file, program.Path("scenario") + QLatin1Char('/') + it.fileName()));
    }
    struct Case {
        int id;
        int period;  // microseconds
        int points;  // measured before the stop: two seconds' worth
    } cases[] = {{901, 100000, 20}, {902, 10000, 200}, {903, 1000, 2000}};
    QByteArray experiments = ReadFile(built + QStringLiteral("/experiments1.txt"));
    QByteArray script = "+0 wait listed\n";
    for (const Case& c : cases) {
        const QByteArray id = QByteArray::number(c.id);
        experiments += "\r\n" + id + "=.\\scenario\\" + id + "scn.ini\r\n";
        ASSERT_NO_FATAL_FAILURE(
            program.Write(("scenario/" + id + "scn.ini").constData(), Scenario(c.id, c.period)));
        script += "+0 experiment " + id + "\n+0 action acMeasureStart\n+0 wait points TfmV647 " +
                  QByteArray::number(c.points) + "\n+0 action acMeasureStop\n+0 wait stopped\n+0 state " +
                  id + ".json\n";
    }
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", experiments));
    ASSERT_NO_FATAL_FAILURE(program.Run(script + "+0 quit\n"));
    const std::string log = program.Read("tarvel.log").toStdString();
    EXPECT_EQ(log.find("timed out"), std::string::npos) << log;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QJsonObject state = program.State((QByteArray::number(c.id) + ".json").constData());
        EXPECT_TRUE(state.value(QStringLiteral("title")).toString().contains(QStringLiteral("Auto add")))
            << log;
        const QJsonObject line = LineOf(Window(state, QStringLiteral("TfmV647")));
        const int points = line.value(QStringLiteral("count")).toInt();
        ASSERT_GE(points, c.points) << log;
        // A long table's state lists its first and last rows; `records` counts them all.
        const QJsonObject table =
            state.value(QStringLiteral("process")).toObject().value(QStringLiteral("table")).toObject();
        ASSERT_EQ(table.value(QStringLiteral("records")).toInt(), points) << log;
        const QJsonArray rows = table.value(QStringLiteral("rows")).toArray();
        ASSERT_FALSE(rows.isEmpty());
        // The first and the newest point, time and voltage, are the table's first and last rows.
        const QJsonArray first = line.value(QStringLiteral("first")).toArray();
        const QJsonArray last = line.value(QStringLiteral("last")).toArray();
        for (const auto& [row, point] : {std::pair{rows.first(), first}, std::pair{rows.last(), last}})
            for (int k : {0, 1}) EXPECT_NEAR(Number(row.toArray()[k + 1]), point[k].toDouble(), 1e-4) << k;
    }
}

}  // namespace

namespace {

// A hub of that location id with a counting voltage sensor on its port 0, its samples from first up:
// a value shows which hub it came from.
QByteArray CountingHub(int id, int first) {
    return QStringLiteral(
               "[device]\ntransport = ftdi\nid = %1\nkind = hub\nports = 1\n"
               "[sensor]\nport = 0\nmodel = V647\nserial = %2\nwave = count\noffset = %2\ndecimals = 0\n"
               "freq = 10000\nmin_freq = 10000\n")
        .arg(id)
        .arg(first, 8, 10, QLatin1Char('0'))
        .toLatin1();
}

}  // namespace

// Two hubs, each with a voltage sensor, and an experiment naming that model once, with or without
// keeping the windows it does not use. The first sensor of the list stands for the scenario's sensor
// and alone fills the table, a row for each of its points; the other window is closed, or kept open
// writing nothing.
TEST(AutoAddProgram, OfTwoSensorsOfOneModelTheFirstListedFillsTheTable) {
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(
        ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300"),
        CountingHub(4097, 10000) + CountingHub(4098, 20000)));
    ASSERT_TRUE(QDir().mkpath(program.Path("scenario")));
    QByteArray experiments = ReadFile(built + QStringLiteral("/experiments1.txt"));
    const struct {
        int id;
        bool keep;  // HideUnusedSensors=0
    } cases[] = {{911, false}, {912, true}};
    QByteArray script = "+0 wait listed\n";
    for (const auto& c : cases) {
        const QByteArray id = QByteArray::number(c.id);
        experiments += "\r\n" + id + "=.\\scenario\\" + id + "scn.ini\r\n";
        ASSERT_NO_FATAL_FAILURE(program.Write(
            ("scenario/" + id + "scn.ini").constData(),
            Scenario(c.id, 10000).replace("UseAutoAdd", c.keep ? "HideUnusedSensors=0\r\nUseAutoAdd"
                                                                : "UseAutoAdd")));
        script += "+0 experiment " + id +
                  "\n+0 action acMeasureStart\n+0 wait points TfmV647 40\n+0 action acMeasureStop\n"
                  "+0 wait stopped\n+0 state " + id + ".json\n";
    }
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", experiments));
    ASSERT_NO_FATAL_FAILURE(program.Run(script + "+0 quit\n"));
    const std::string log = program.Read("tarvel.log").toStdString();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QJsonObject state = program.State((QByteArray::number(c.id) + ".json").constData());
        const QJsonObject first = WindowOfTag(state, 0);
        EXPECT_EQ(first.value(QStringLiteral("sensor")).toString(), QStringLiteral("V647")) << log;
        const QJsonObject other = WindowOfTag(state, 1);
        EXPECT_EQ(other.isEmpty(), !c.keep) << log;
        EXPECT_EQ(other.value(QStringLiteral("sensor")).toString(), QString());
        const QJsonObject line = LineOf(first);
        const QJsonObject table =
            state.value(QStringLiteral("process")).toObject().value(QStringLiteral("table")).toObject();
        ASSERT_EQ(table.value(QStringLiteral("records")).toInt(), line.value(QStringLiteral("count")).toInt())
            << log;
        // Every row holds the first hub's count, none the other's.
        for (const QJsonValue& row : table.value(QStringLiteral("rows")).toArray()) {
            const double v = Number(row.toArray()[2]);
            EXPECT_TRUE(v >= 10000 && v < 20000) << v;
        }
    }
}

// Of two hubs with a voltage sensor each, the first is pulled out before the experiment is chosen and
// its data kept: the experiment's sensor goes to the window that measures, the second hub's, not to
// the first hub's kept window; the start measures, and the table holds the second hub's count alone.
TEST(AutoAddProgram, AHubPulledOutBeforeTheExperimentGivesItsSensorToAWindowThatMeasures) {
    const QString built = qEnvironmentVariable("TARVEL_PROGRAM_DIR");
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay(ReadFile(built + QStringLiteral("/tarvel.cfg")).replace("Timeout=5000", "Timeout=300"),
                    CountingHub(4097, 10000) + CountingHub(4098, 20000)));
    ASSERT_TRUE(QDir().mkpath(program.Path("scenario")));
    ASSERT_NO_FATAL_FAILURE(program.Write("scenario/921scn.ini", Scenario(921, 10000)));
    ASSERT_NO_FATAL_FAILURE(program.Write(
        "experiments1.txt",
        ReadFile(built + QStringLiteral("/experiments1.txt")) + "\r\n921=.\\scenario\\921scn.ini\r\n"));
    // The removal's question: "Да", the pulled hub's window kept.
    program.Answers = QStringLiteral("6");
    ASSERT_NO_FATAL_FAILURE(
        program.Run("+0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 unplug 4097\n"
                    "+0 wait box Продолжить работу с данными?\n"
                    "+0 wait idle\n"
                    "+0 experiment 921\n"
                    "+0 state chosen.json\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmV647 40\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state measured.json\n"
                    "+0 quit\n"));
    const std::string boxes = program.Read("boxes.txt").toStdString();
    EXPECT_EQ(WindowOfTag(program.State("chosen.json"), 1).value(QStringLiteral("sensor")).toString(),
              QStringLiteral("V647"))
        << boxes;
    EXPECT_EQ(boxes.find("Невозможно начать"), std::string::npos) << boxes;
    const QJsonObject state = program.State("measured.json");
    const QJsonObject line = LineOf(WindowOfTag(state, 1));
    const QJsonObject table =
        state.value(QStringLiteral("process")).toObject().value(QStringLiteral("table")).toObject();
    ASSERT_GE(line.value(QStringLiteral("count")).toInt(), 40) << boxes;
    ASSERT_EQ(table.value(QStringLiteral("records")).toInt(), line.value(QStringLiteral("count")).toInt());
    for (const QJsonValue& row : table.value(QStringLiteral("rows")).toArray()) {
        const double v = Number(row.toArray()[2]);
        EXPECT_TRUE(v >= 20000 && v < 30000) << v;
    }
}
