// The windows with the readiness question, the CO2 sensor's and the heating and power unit's windows
// in the real program, end to end against simulated sensors: the optical sensor's set-up runs the
// main window's tuning, a sensor that is not ready refuses the start, each window opens from its
// sensor with a setting reaching it, and the unit's forced stop goes out while it streams.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "SimProgram.h"
#include "SimPtyHost.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\n";

QJsonObject Window(const QJsonObject& state, const char* model) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("caption")].toString().endsWith(QString::fromLatin1(model))) return w.toObject();
    return {};
}

// The number of points and the steps between them of a window's line.
struct Line {
    int count = 0;
    int gaps = 0;
    int doubles = 0;
};
Line LineOf(const QJsonObject& window, const char* name) {
    Line l;
    for (const QJsonValue plot : window[QStringLiteral("plots")].toArray())
        for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
            if (s[QStringLiteral("name")].toString() == QLatin1String(name)) {
                l.count = s[QStringLiteral("count")].toInt();
                l.gaps = s[QStringLiteral("gaps")].toInt();
                l.doubles = s[QStringLiteral("doubles")].toInt();
            }
    return l;
}

QStringList Boxes(const SimProgram& program) {
    return QString::fromUtf8(program.Read("boxes.txt")).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

// R617 attached directly: its set-up button has the main window tune it (the sensor reports success
// after its tuning time), and it is ready for the start that follows.
TEST(TuningProgram, TheOpticalSensorsSetupTunesItAndItMeasuresWhenReady) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings,
                                        "[device]\ntransport = ftdi\nid = 5201\nkind = sensor\nmodel = R617\n"
                                        "date = 01.10.2020\nfreq = 100000\nmin_freq = 100000\nwave = const\n"
                                        "offset = 40\ntuning_ms = 700\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 wait idle\n"
                    "+0 click 0 bbSetup\n"
                    "+0 wait box Настройка датчика успешно завершена\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmR61U 4\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 click 0 bbSetup: clicked")) << log.toStdString();
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done"));
    EXPECT_EQ(Boxes(program),
              QStringList{QStringLiteral("Информация|53040|Настройка датчика успешно завершена.")});
    const QJsonObject w = Window(program.State("stopped.json"), "R617");
    EXPECT_EQ(w[QStringLiteral("class")].toString(), QStringLiteral("TfmR61U"));
    EXPECT_EQ(w[QStringLiteral("state")][QStringLiteral("ready")].toInt(), 1);
    EXPECT_EQ(w[QStringLiteral("state")][QStringLiteral("average")].toString(), QStringLiteral("1"));
    EXPECT_GT(LineOf(w, "Line0").count, 3);
}

// A hub with R619 (not ready), R611, S647 and U079: the start is refused naming R619; R611's LED
// chosen in the window and U079's calibration concentration reach the sensors, which answer them
// when the windows open again.
TEST(TuningProgram, ANotReadySensorRefusesTheStartAndTheWindowsOpenWithTheirSensorsSettings) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings,
                                        "[device]\ntransport = ftdi\nid = 5202\nkind = hub\nports = 4\n"
                                        "[sensor]\nport = 0\nmodel = R619\nready_reply = N\n"
                                        "[sensor]\nport = 1\nmodel = R611\nled = 1\n"
                                        "[sensor]\nport = 2\nmodel = S647\n"
                                        "[sensor]\nport = 3\nmodel = U079\nconcentration = 450\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n+0 check 1\n+0 check 2\n+0 check 3\n"
                    "+0 wait idle\n"
                    "+0 state opened.json\n"
                    "+0 click 1 cbLedType 590 нм\n"
                    "+0 wait idle\n"
                    "+0 answer 500\n"
                    "+0 click 3 sbCalibrate\n"
                    "+0 wait idle\n"
                    "+0 uncheck 1\n"
                    "+0 uncheck 3\n"
                    "+0 check 1\n"
                    "+0 check 3\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait box не готов\n"
                    "+0 wait stopped\n"
                    "+0 state refused.json\n"
                    "+0 quit\n"));
    const QJsonObject opened = program.State("opened.json");
    const struct {
        const char* model;
        const char* windowClass;
    } classes[] = {{"R619", "TfmR61U"}, {"R611", "TfmR611"}, {"S647", "TfmS647"}, {"U079", "TfmU079"}};
    for (const auto& c : classes)
        EXPECT_EQ(Window(opened, c.model)[QStringLiteral("class")].toString(), QLatin1String(c.windowClass))
            << c.model;
    EXPECT_EQ(Window(opened, "R611")[QStringLiteral("state")][QStringLiteral("led")].toString(),
              QStringLiteral("525 нм"));
    EXPECT_EQ(Window(opened, "U079")[QStringLiteral("state")][QStringLiteral("concentration")].toInt(), 450);

    // The calibration's concentration reached U079 (its 30 s wait over, the window opened again reads it).
    EXPECT_TRUE(program.Read("tarvel.log").contains("Script: +0 click 3 sbCalibrate: clicked"));
    const QJsonObject refused = program.State("refused.json");
    EXPECT_EQ(Window(refused, "U079")[QStringLiteral("state")][QStringLiteral("concentration")].toInt(), 500);
    EXPECT_EQ(Window(refused, "R611")[QStringLiteral("state")][QStringLiteral("led")].toString(),
              QStringLiteral("590 нм"));
    EXPECT_EQ(Window(refused, "R619")[QStringLiteral("state")][QStringLiteral("ready")].toInt(), 0);
    for (const char* model : {"R619", "R611", "S647", "U079"})
        EXPECT_EQ(LineOf(Window(refused, model), "Line0").count, 0) << model;
    // The calibration's input box, then the refusal, its text on two lines.
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    EXPECT_EQ(boxes.count(u'|'), 4) << boxes.toStdString();
    EXPECT_TRUE(boxes.startsWith(QStringLiteral("Ввод данных|0|Введите концентрацию CO2, ppm:\nВнимание|")));
    EXPECT_TRUE(boxes.contains(QStringLiteral("Датчик R619 (№ 0 в списке, порт 0 измерительного блока ")));
    EXPECT_TRUE(boxes.contains(QStringLiteral(") не готов к проведению измерений.")));
}

// J449 attached directly on the test's serial port, counting its samples: the power entered reaches
// it, and the forced stop goes out in the middle of the measurement without a sample lost.
TEST(TuningProgram, TheHeatingUnitsStopReachesItWhileItStreams) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings + "UseCDC=1\r\nIgnoreCD=1\r\n", ""));
    sim::DeviceConfig direct;
    direct.hub = false;
    sim::SensorConfig unit;
    unit.model = "J449";
    unit.wave = "count";
    unit.offset = 100;
    unit.decimals = 0;
    unit.freq = 20000;
    unit.minFreq = 20000;
    direct.sensors = {unit};
    sim::SimPtyHost pty(direct);
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 wait idle\n"
                    "+0 answer 60\n"
                    "+0 click 0 btnPower\n"
                    "+0 wait idle\n"
                    "+0 action acMeasureStart\n"
                    // The stop goes out once the unit streams, and the samples go on after it.
                    "+0 wait points TfmJ449 20\n"
                    "+0 click 0 bbStop\n"
                    "+0 wait points TfmJ449 41\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n",
                    QString::fromStdString(pty.SlavePath())));
    // The power's input box only.
    EXPECT_EQ(Boxes(program), QStringList{QStringLiteral("Ввод данных|0|Введите мощность (1..100):")});
    EXPECT_TRUE(program.Read("tarvel.log").contains("Script: +0 click 0 bbStop: clicked"));
    const QJsonObject w = Window(program.State("stopped.json"), "J449");
    EXPECT_EQ(w[QStringLiteral("class")].toString(), QStringLiteral("TfmJ449"));
    EXPECT_EQ(w[QStringLiteral("state")][QStringLiteral("power")].toString(),
              QStringLiteral("Мощность : 60"));
    const Line line = LineOf(w, "Line0");
    EXPECT_GT(line.count, 40);
    EXPECT_EQ(line.gaps, 0);
    EXPECT_EQ(line.doubles, 0);
    const std::vector<std::string> r = pty.Requests();
    const auto start = std::find(r.begin(), r.end(), "S");
    const auto stop = std::find(r.begin(), r.end(), "C 4 STOP");
    EXPECT_NE(std::find(r.begin(), start, "C 8 POWER=60"), start);
    ASSERT_NE(stop, r.end());
    EXPECT_LT(start, stop);
    EXPECT_NE(std::find(stop, r.end(), "T"), r.end());
}

// The demo device file: every model of these windows opens its window.
TEST(TuningProgram, TheDemoDeviceFileOpensEveryModelsWindow) {
    QFile demo(QStringLiteral(TARVEL_DEMO_FILE));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, demo.readAll()));
    ASSERT_NO_FATAL_FAILURE(program.Run("0 wait listed\n+0 state rows.json\n+0 quit\n"));
    const struct {
        const char* model;
        const char* windowClass;
    } expected[] = {{"R617", "TfmR61U"}, {"R619", "TfmR61U"}, {"R564", "TfmR61U"}, {"R611", "TfmR611"},
                    {"R613", "TfmR613"}, {"S647", "TfmS647"}, {"U079", "TfmU079"}, {"J449", "TfmJ449"}};
    QByteArray script = "0 wait listed\n";
    for (const QJsonValue row : program.State("rows.json")[QStringLiteral("rows")].toArray()) {
        const QString model = row[QStringLiteral("subitems")].toArray().first().toString();
        for (const auto& e : expected)
            if (model == QLatin1String(e.model))
                script += "+0 check " + row[QStringLiteral("caption")].toString().toUtf8() + "\n";
    }
    // S647 also sits on the hub of analog inputs, which opens it in that hub's window.
    ASSERT_GE(script.count("check"), 8) << program.Read("rows.json").toStdString();
    script += "+0 wait idle\n+0 state open.json\n+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QJsonArray windows = program.State("open.json")[QStringLiteral("windows")].toArray();
    for (const auto& e : expected) {
        bool found = false;
        for (const QJsonValue w : windows)
            found = found || (w[QStringLiteral("caption")].toString().endsWith(QLatin1String(e.model)) &&
                              w[QStringLiteral("class")].toString() == QLatin1String(e.windowClass));
        EXPECT_TRUE(found) << e.model;
    }
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());
}
