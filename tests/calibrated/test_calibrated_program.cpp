// The calibrated sensor window in the real program, end to end against a simulated sensor with
// calibration tables: a scenario that asks for "АЦП (с калибровкой)" loads the sensor's table into the
// program, the sensor streams raw codes and the window plots their quantities in blocks of the
// scenario's averaging time; and in the data-entry mode "by press" each "Запомнить" fixes a point.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n";

// A temperature sensor whose base table turns codes 0..4000 into 0..100; its value stands at 25, so
// in raw output it streams the code 1000.
const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\n"
    "[sensor]\nport = 0\nmodel = F747\nserial = 00000041\nwave = const\noffset = 25\n"
    "freq = 20000\nmin_freq = 20000\nmin_value = 0\nmax_value = 100\n"
    "base_table = 0:0, 4000:100\nmode = L\n";

struct Line {
    QString windowClass;
    QString bottomCaption;
    int count = 0;
    double firstX = -1, firstY = 0, lastX = -1, lastY = 0;
};

// The line "Line0" of the sensor's window.
Line SensorLine(const QJsonObject& state) {
    Line line;
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray()) {
        if (w[QStringLiteral("tag")].toInt() != 0) continue;
        line.windowClass = w[QStringLiteral("class")].toString();
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray()) {
            if (plot[QStringLiteral("name")].toString() != QLatin1String("Plot0")) continue;
            line.bottomCaption = plot[QStringLiteral("bottom")].toString();
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray()) {
                if (s[QStringLiteral("name")].toString() != QLatin1String("Line0")) continue;
                line.count = s[QStringLiteral("count")].toInt();
                if (line.count == 0) continue;
                line.firstX = s[QStringLiteral("first")][0].toDouble();
                line.firstY = s[QStringLiteral("first")][1].toDouble();
                line.lastX = s[QStringLiteral("last")][0].toDouble();
                line.lastY = s[QStringLiteral("last")][1].toDouble();
            }
        }
    }
    return line;
}

}  // namespace

TEST(CalibratedProgram, AScenarioLoadsTheTableAndTheRunPlotsConvertedValues) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    // Mode 3 is "АЦП (с калибровкой)"; blocks of 0.2 s, no sudden change within the range.
    ASSERT_NO_FATAL_FAILURE(
        program.LayExperiment(11,
                              "[General]\r\nID=11\r\nParentID=10\r\nName=Calibrated\r\nSensorCount=1\r\n"
                              "[Sensor0]\r\nName=F747\r\nID=1\r\nFreq=20000\r\nMin=0\r\nMax=100\r\n"
                              "[Sensor0_Params]\r\nMode=3\r\nTimeout=0.2\r\nDeflection=50\r\n"));
    // The start-up's chooser takes the choice; the run goes on until the window holds the points
    // checked below.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 check 0\n"
                    "+0 experiment 11\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmUnknown 3\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 experiment 11: chosen in the open chooser")) << log.toStdString();
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done"));
    EXPECT_TRUE(log.contains("TfmDatCMeasureMDI::InitExperiment Stop"));
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    const Line line = SensorLine(program.State("stopped.json"));
    EXPECT_EQ(line.windowClass, QStringLiteral("TfmUnknown"));
    // Raw code 1000 comes back as 25; one averaged point per 0.2 s block, the first at 0.
    ASSERT_GT(line.count, 2);
    EXPECT_EQ(line.firstX, 0);
    EXPECT_DOUBLE_EQ(line.firstY, 25);
    EXPECT_DOUBLE_EQ(line.lastY, 25);
    EXPECT_NEAR(line.lastX, 0.2 * (line.count - 1), 1e-9);
}

TEST(CalibratedProgram, ByPressEachSaveFixesAPoint) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kHub));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 mode 1\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points fmUnknown 1\n"
                    "+0 action acMeasureSavePoint\n"
                    "+0 wait points fmUnknown 2\n"
                    "+0 action acMeasureSavePoint\n"
                    "+0 wait points fmUnknown 3\n"
                    "+0 action acMeasureSavePoint\n"
                    "+0 wait points fmUnknown 4\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 mode 1: mode 1")) << log.toStdString();
    EXPECT_EQ(log.count("Script: +0 action acMeasureSavePoint: done"), 3);
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    // The point at 0 the line opened with, and one more for each press, each at the next number.
    const Line line = SensorLine(program.State("stopped.json"));
    EXPECT_EQ(line.windowClass, QStringLiteral("TfmUnknown"));
    EXPECT_EQ(line.bottomCaption, QStringLiteral("Номер"));
    EXPECT_EQ(line.count, 4);
    EXPECT_EQ(line.firstX, 0);
    EXPECT_EQ(line.lastX, 3);
    EXPECT_DOUBLE_EQ(line.firstY, 25);
    EXPECT_DOUBLE_EQ(line.lastY, 25);
}

namespace {

// A temperature sensor on a hub whose raw value is a voltage from 0 to 3.3 V, with a table of its own.
const QByteArray kTableHub =
    "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 1\n"
    "[sensor]\nport = 0\nmodel = F747\nserial = 00000021\n"
    "min_value = 10\nmax_value = 60\nbase_table = 0.5:10, 1.65:35, 3:60\nraw = 1.2\n"
    "adc_ref = 3.3\nadc_drop = 4096\n";

}  // namespace

// A calibration file of numbers no sensor holds (limits at a double's ends, raw values past the
// sensor's range) chosen by the calibration dialog's file button, as a person does: OK is refused with
// the box of the range's lower end, beyond what an axis holds, and nothing of the table reaches the
// sensor.
TEST(CalibratedProgram, AGarbageCalibrationFileIsRefusedAndNothingReachesTheSensor) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kTableHub));
    ASSERT_NO_FATAL_FAILURE(program.Write(
        "garbage.txt",
        "Min=-1e308\r\nMax=1e308\r\n5=10\r\n99999999999=1\r\n-2147483649=2\r\n1e308=1e308\r\n"));
    program.AsAPerson = true;
    const QString received = program.Path("received.txt");
    qputenv("TARVEL_SIM_RECEIVED", QFile::encodeName(received));
    ASSERT_NO_FATAL_FAILURE(program.Run(
        "0 wait start\n+0 chapter Физика\n+0 wait listed\n+0 wait idle\n"
        "+0 action acCalibrateTable\n+0 wait box Изменить пользовательскую таблицу?\n+0 press Да\n"
        "+0 wait box Калибровка\n+0 press …\n+0 file " +
        program.Path("garbage.txt").toUtf8() +
        "\n+0 press OK\n+0 wait box не принято\n+0 state refused.json\n"
        "+0 press Escape\n+0 press Отмена\n+0 wait idle\n+0 quit\n"));
    qunsetenv("TARVEL_SIM_RECEIVED");
    const QString log = QString::fromUtf8(program.Read("tarvel.log"));
    QStringList texts;
    for (const QJsonValue b : program.State("refused.json")[QStringLiteral("boxes")].toArray())
        texts << b[QStringLiteral("text")].toString();
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Поле \"Диапазон значений от\": значение \"-1e308\" не принято.\r\n"
                                      "Введите число от -1000000000 до 1000000000.")))
        << texts.join(u'\n').toStdString() << log.toStdString();
    // The hub's requests: the sensor was asked (its table read), never told to clear it or take a point.
    QFile f(received);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << log.toStdString();
    const QByteArray requests = f.readAll();
    EXPECT_FALSE(requests.isEmpty());
    EXPECT_FALSE(requests.contains("CLEAR")) << requests.toStdString();
    EXPECT_FALSE(requests.contains("POINT")) << requests.toStdString();
}
