// The calibrated sensor models' windows in the real program, end to end against simulated sensors
// behind a hub and one attached directly: each opens its own window from the sensor list, a scenario's
// keys choose what the sensors measure (grams, the RMS value, alternating current), and the run plots
// what the sensors then send.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <cmath>
#include <map>

#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n";

// Steady values, so what a window plots shows the unit or mode the sensor was switched to.
const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = N747\nserial = 00000051\nwave = const\noffset = 2\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[sensor]\nport = 1\nmodel = V699\nserial = 00000052\nwave = const\noffset = 1\namplitude = 0.5\n"
    "freq = 20000\nmin_freq = 20000\nmin_value = -2\nmax_value = 2\n"
    "[sensor]\nport = 2\nmodel = G047\nserial = 00000053\nwave = const\noffset = 500\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[sensor]\nport = 3\nmodel = K500\nserial = 00000054\nwave = const\noffset = 7\namplitude = 0\n"
    "freq = 20000\nmin_freq = 20000\n"
    "[device]\ntransport = ftdi\nid = 4100\nkind = sensor\nmodel = V147\nserial = 00000055\nspeed = 38400\n"
    "wave = sine\noffset = 0\namplitude = 4\nwave_period_ms = 100\nfreq = 20000\nmin_freq = 20000\n"
    "min_value = -10\nmax_value = 10\n";

std::string Titles(const std::map<QString, ShownWindow>& windows) {
    std::string s;
    for (const auto& [model, w] : windows) s += model.toStdString() + "=" + w.windowClass.toStdString() + " ";
    return s;
}

}  // namespace

TEST(CalibratedModelsProgram, EachModelOpensItsWindowAndTheScenarioChoicesReachTheSensors) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kDevices));
    ASSERT_NO_FATAL_FAILURE(
        program.LayExperiment(11,
                              "[General]\r\nID=11\r\nParentID=10\r\nName=Models\r\nSensorCount=5\r\n"
                              "[Sensor0]\r\nName=N747\r\nID=1\r\nFreq=20000\r\nMin=-2000\r\nMax=2000\r\n"
                              "[Sensor0_Params]\r\nNewtons=0\r\n"
                              "[Sensor1]\r\nName=V147\r\nID=2\r\nFreq=20000\r\nMin=-10\r\nMax=10\r\n"
                              "[Sensor1_Params]\r\nMode=1\r\n"
                              "[Sensor2]\r\nName=V699\r\nID=3\r\nFreq=20000\r\nMin=-2\r\nMax=2\r\n"
                              "[Sensor2_Params]\r\nVoltage=A\r\n"
                              "[Sensor3]\r\nName=G047\r\nID=4\r\nFreq=20000\r\nMin=0\r\nMax=1000\r\n"
                              "[Sensor4]\r\nName=K500\r\nID=5\r\nFreq=20000\r\nMin=0\r\nMax=100\r\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 check 0\n"
                    "+0 check 1\n"
                    "+0 check 2\n"
                    "+0 check 3\n"
                    "+0 check 4\n"
                    "+0 wait idle\n"
                    "+0 state opened.json\n"
                    "+0 experiment 11\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmN747 3\n"
                    "+0 wait points fmV6UU 3\n"
                    "+0 wait points fmG047 3\n"
                    "+0 wait points fmUnknown 3\n"
                    "+0 wait points fmV647 3\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done")) << log.toStdString();
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    const QJsonObject openedState = program.State("opened.json");
    const std::map<QString, ShownWindow> opened = WindowsByModel(openedState);
    const std::map<QString, QString> classes = {{QStringLiteral("N747"), QStringLiteral("TfmN747")},
                                                {QStringLiteral("V699"), QStringLiteral("TfmV6UU")},
                                                {QStringLiteral("G047"), QStringLiteral("TfmG047")},
                                                {QStringLiteral("K500"), QStringLiteral("TfmUnknown")},
                                                {QStringLiteral("V147"), QStringLiteral("TfmV647")}};
    for (const auto& [model, windowClass] : classes) {
        ASSERT_EQ(opened.count(model), 1u)
            << model.toStdString() << " among " << Titles(opened)
            << QJsonDocument(openedState[QStringLiteral("rows")].toArray()).toJson().toStdString();
        EXPECT_EQ(opened.at(model).windowClass, windowClass) << model.toStdString();
    }

    const std::map<QString, ShownWindow> stopped = WindowsByModel(program.State("stopped.json"));
    for (const auto& [model, windowClass] : classes) {
        ASSERT_EQ(stopped.count(model), 1u) << model.toStdString() << " among " << Titles(stopped);
        ASSERT_GT(stopped.at(model).count, 2) << model.toStdString();
    }
    // 2 N in grams; the RMS value of a sine of amplitude 4; the alternating current's magnitude.
    EXPECT_NEAR(stopped.at(QStringLiteral("N747")).lastY, 2 * 1000 / 9.80665, 0.01);
    EXPECT_NEAR(stopped.at(QStringLiteral("V147")).lastY, 4 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(stopped.at(QStringLiteral("V699")).lastY, 1.5, 1e-9);
    EXPECT_NEAR(stopped.at(QStringLiteral("G047")).lastY, 500, 1e-9);
    EXPECT_NEAR(stopped.at(QStringLiteral("K500")).lastY, 7, 1e-9);
}

// Three hubs of the other models and a temperature sensor attached directly: every model opens its own
// window, starts it and plots what its sensor sends, and, the experiment asking for automatic adding,
// writes each of its points into its own column of the processing table as it comes.
TEST(CalibratedModelsProgram, TheOtherModelsOpenTheirWindowsPlotAndAddAutomatically) {
    const std::map<QString, QString> classes = {{QStringLiteral("S747"), QStringLiteral("TfmS747")},
                                                {QStringLiteral("S049"), QStringLiteral("TfmMagnetSensor")},
                                                {QStringLiteral("S047"), QStringLiteral("TfmS047")},
                                                {QStringLiteral("S042"), QStringLiteral("TfmS042")},
                                                {QStringLiteral("Q747"), QStringLiteral("TfmN749")},
                                                {QStringLiteral("O747"), QStringLiteral("TfmO747")},
                                                {QStringLiteral("U947"), QStringLiteral("TfmU947")},
                                                {QStringLiteral("U949"), QStringLiteral("TfmU949")},
                                                {QStringLiteral("U940"), QStringLiteral("TfmU940")},
                                                {QStringLiteral("Q646"), QStringLiteral("TfmQ646")},
                                                {QStringLiteral("V649"), QStringLiteral("TfmV649")},
                                                {QStringLiteral("V664"), QStringLiteral("TfmV664")},
                                                {QStringLiteral("F549"), QStringLiteral("TfmF549")}};
    // Each sensor sends a point every 100 ms: the table's rows, one a point of every model, stay within
    // the rows the program's state gives whole however long the windows take to open.
    QByteArray devices;
    // The sensor list's rows to tick, one a sensor by its channel: the hubs' channels are their ports
    // in turn, the directly attached sensor's channel follows the last hub's.
    QByteArray checks;
    int port = 0, hub = 0, serial = 60;
    for (const auto& [model, windowClass] : classes) {
        if (model == QLatin1String("F549")) continue;
        if (port % 4 == 0)
            devices += "[device]\ntransport = ftdi\nid = " + QByteArray::number(4101 + hub++) +
                       "\nkind = hub\nports = 4\n";
        checks += "+0 check " + QByteArray::number(port) + "\n";
        devices += "[sensor]\nport = " + QByteArray::number(port++ % 4) + "\nmodel = " + model.toLatin1() +
                   "\nserial = " + QByteArray::number(serial++).rightJustified(8, '0') +
                   "\nwave = const\noffset = 1.5\namplitude = 0\nfreq = 100000\nmin_freq = 20000\n";
    }
    devices +=
        "[device]\ntransport = ftdi\nid = 4100\nkind = sensor\nmodel = F549\nserial = 00000099\n"
        "wave = const\noffset = 1.5\namplitude = 0\nfreq = 100000\nmin_freq = 20000\n";
    // An experiment of every model with "UseAutoAdd" and an "APPEND" table: a column of times
    // "_T_<model>" and of values "_<model>" for each.
    QByteArray scenario = "[General]\r\nID=12\r\nParentID=10\r\nName=Auto\r\nSensorCount=" +
                          QByteArray::number(classes.size()) + "\r\n";
    QByteArray fields;
    int n = 0, field = 1;
    for (const auto& [model, windowClass] : classes) {
        const QByteArray i = QByteArray::number(n++), m = model.toLatin1();
        scenario += "[Sensor" + i + "]\r\nName=" + m + "\r\nID=" + QByteArray::number(n) +
                    "\r\nFreq=100000\r\nMin=0\r\nMax=3\r\nFormatY=0.00\r\n";
        for (const QByteArray& name : {"_T_" + m, "_" + m}) {
            const QByteArray f = "Field" + QByteArray::number(field++);
            fields += f + "_Name=" + name + "\r\n" + f + "_Type=FLOAT\r\n" + f + "_DisplayFormat=0.00\r\n" + f +
                      "_Visible=TRUE\r\n";
        }
    }
    scenario += "[Process]\r\ntsTable.TabVisible=TRUE\r\ntsTable.Mode=APPEND\r\nUseAutoAdd=true\r\n"
                "[Table]\r\nFieldCount=" + QByteArray::number(field) + "\r\nRecordCount=0\r\n"
                "Field0_Name=N\r\nField0_Type=AUTOINC\r\nField0_Visible=TRUE\r\n" + fields;
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, devices));
    ASSERT_NO_FATAL_FAILURE(program.LayExperiment(12, scenario));
    checks += "+0 check " + QByteArray::number(4 * hub) + "\n";
    QByteArray script = "0 wait chooser\n" + checks;
    script += "+0 wait idle\n+0 experiment 12\n+0 wait idle\n+0 action acMeasureStart\n";
    // Each window is the only one of its class; its one line holds what it plots.
    for (const auto& [model, windowClass] : classes)
        script += "+0 wait points " + windowClass.toLatin1() + " 3\n";
    script += "+0 action acMeasureStop\n+0 state stopped.json\n+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    EXPECT_TRUE(program.Read("tarvel.log").contains("Script: +0 experiment 12: chosen"));
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    const QJsonObject state = program.State("stopped.json");
    const std::map<QString, ShownWindow> stopped = WindowsByModel(state);
    const QJsonObject table = state[QStringLiteral("process")][QStringLiteral("table")].toObject();
    const QJsonArray names = table[QStringLiteral("fields")].toArray();
    const QJsonArray rows = table[QStringLiteral("rows")].toArray();
    for (const auto& [model, windowClass] : classes) {
        ASSERT_EQ(stopped.count(model), 1u) << model.toStdString() << " among " << Titles(stopped);
        EXPECT_EQ(stopped.at(model).windowClass, windowClass) << model.toStdString();
        EXPECT_GT(stopped.at(model).count, 2) << model.toStdString();
        EXPECT_NEAR(stopped.at(model).lastY, 1.5, 1e-9) << model.toStdString();
        // The model's column holds one cell for every point of its window, the newest one last.
        const qsizetype column = names.toVariantList().indexOf(QVariant(QStringLiteral("_") + model));
        ASSERT_GE(column, 0) << model.toStdString();
        QStringList cells;
        for (const QJsonValue row : rows)
            if (const QString cell = row.toArray()[column].toString(); !cell.isEmpty()) cells << cell;
        EXPECT_EQ(cells.size(), stopped.at(model).count) << model.toStdString();
        if (!cells.isEmpty()) {
            EXPECT_EQ(cells.last().replace(u',', u'.'), QStringLiteral("1.50")) << model.toStdString();
        }
    }
}
