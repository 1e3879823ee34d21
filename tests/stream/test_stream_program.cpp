// The stream windows in the real program, end to end against simulated sensors: each opens from the
// sensor list, takes its buttons and lists as the user would and sends their commands, plots what
// its sensor then sends; the rotation unit follows the experiment; the averaging window places its
// points by the main window's data-entry mode and "Запомнить"; the humidity window writes its newest
// point into the real processing window when the experiment asks for automatic adding, and so does
// every averaged stream window on a hub (AveragedWindowsOnAHubPlotAndAddAutomatically, the test a new
// window of that kind joins).
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <map>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n";

// The commands the program wrote to its devices, as its debug log lists them.
QStringList SentCommands(const QByteArray& log) {
    QStringList sent;
    for (const QString& line : QString::fromUtf8(log).split(u'\n'))
        if (const qsizetype at = line.indexOf(QStringLiteral("SEND: BIN '")); at >= 0)
            sent << line.mid(at + 11).section(u'\'', 0, 0);
    return sent;
}

int CountContaining(const QStringList& sent, const QString& text) {
    int n = 0;
    for (const QString& s : sent)
        if (s.contains(text)) ++n;
    return n;
}

void Scenario(SimProgram& program, const QByteArray& list, const std::map<QString, QByteArray>& files) {
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", list));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
    ASSERT_NO_FATAL_FAILURE(program.Write("Scenario/10.ini", "[General]\r\nID=10\r\nName=Group\r\n"));
    for (const auto& [name, text] : files)
        ASSERT_NO_FATAL_FAILURE(program.Write(name.toLatin1().constData(), text));
}

// No wait of the script ran out of time (the log is written in Windows-1251).
void ExpectNoWaitTimedOut(const QByteArray& log) {
    EXPECT_FALSE(log.contains("timed out")) << cp1251::Decode(log).toStdString();
}

}  // namespace

TEST(StreamProgram, WindowsOpenTakeTheirControlsAndPlot) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(
        kSettings,
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
        "[sensor]\nport = 0\nmodel = F727\nserial = 00000061\nwave = const\noffset = 22.3\namplitude = 0\n"
        "[sensor]\nport = 1\nmodel = F729\nserial = 00000062\nwave = sine\noffset = 36\namplitude = 1\n"
        "min_value = 30\nmax_value = 40\n"
        "[sensor]\nport = 2\nmodel = Q947\nserial = 00000063\nwave = const\noffset = 150\nmin_value = 0\n"
        "max_value = 500\n"
        "[sensor]\nport = 3\nmodel = S947\nserial = 00000064\nwave = const\noffset = 55\n"
        "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 3\n"
        "[sensor]\nport = 0\nmodel = L747\nserial = 00000065\noffset = 5\n"
        "[sensor]\nport = 1\nmodel = G947\nserial = 00000066\nwave = const\noffset = 2\nunit = R\n"
        "[sensor]\nport = 2\nmodel = S949\nserial = 00000067\nwave = const\noffset = 40\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n+0 check 1\n+0 check 2\n+0 check 3\n+0 check 4\n+0 check 5\n+0 check 6\n"
                    "+0 state opened.json\n"
                    "+0 click 0 cbMode   9 Бит\n"
                    // "v" held for 0.6 s: the window sends a step down every 50 ms, so the time held
                    // is what is tested.
                    "+0 click 4 ToolButton2\n"
                    "+600 click 4 ToolButton2\n"
                    "+0 answer 12,5\n"
                    "+0 click 4 ToolButton4\n"
                    "+0 click 4 ToolButton4\n"
                    "+0 action acMeasureStart\n"
                    // A few points in every window (S947 and S949 share their window class, whose wait
                    // asks both).
                    "+0 wait points TfmF727 5\n+0 wait points TfmF729 5\n+0 wait points TfmQ947 5\n"
                    "+0 wait points TfmS947 5\n+0 wait points TfmL747 5\n+0 wait points TfmG947 5\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    // The log is written in Windows-1251.
    EXPECT_TRUE(log.contains("Script: +0 click 0 cbMode   9 ")) << cp1251::Decode(log).toStdString();
    ExpectNoWaitTimedOut(log);
    EXPECT_EQ(log.count(": chosen"), 1);

    const std::map<QString, ShownWindow> opened = WindowsByModel(program.State("opened.json"));
    const std::map<QString, std::pair<QString, int>> expected = {
        {"F727", {"TfmF727", 0}}, {"F729", {"TfmF729", 1}}, {"Q947", {"TfmQ947", 2}},
        {"S947", {"TfmS947", 3}}, {"L747", {"TfmL747", 4}}, {"G947", {"TfmG947", 5}},
        {"S949", {"TfmS947", 6}}};
    for (const auto& [model, w] : expected) {
        ASSERT_TRUE(opened.count(model)) << model.toStdString();
        EXPECT_EQ(opened.at(model).windowClass, w.first) << model.toStdString();
        EXPECT_EQ(opened.at(model).tag, w.second) << model.toStdString();
    }
    // The rotation sensor answered "R" at start: the unit list, the caption and its range follow.
    const QJsonObject g947 = opened.at("G947").own;
    EXPECT_EQ(g947[QStringLiteral("measure")].toString(), QStringLiteral("Радианы в секунду"));
    EXPECT_EQ(g947[QStringLiteral("left")].toString(), QStringLiteral("w, рад/с"));
    EXPECT_EQ(g947[QStringLiteral("y")].toArray()[1].toDouble(), 320);
    EXPECT_EQ(opened.at("F729").own[QStringLiteral("y")].toArray()[0].toDouble(), 30);

    const QStringList sent = SentCommands(log);
    EXPECT_EQ(CountContaining(sent, QStringLiteral("MODE=3")), 1);
    EXPECT_EQ(CountContaining(sent, QStringLiteral("MODE=0")), 1);
    EXPECT_EQ(CountContaining(sent, QStringLiteral("DIAMETER=12,5")), 1);
    EXPECT_EQ(CountContaining(sent, QStringLiteral("DIAMETER=")), 1);  // the second query was cancelled
    EXPECT_GE(CountContaining(sent, QStringLiteral("DOWN")), 3);
    EXPECT_TRUE(program.Read("boxes.txt").contains("Ввод данных|0|Введите диаметр шприца, мм"));

    const std::map<QString, ShownWindow> stopped = WindowsByModel(program.State("stopped.json"));
    for (const auto& [model, w] : stopped) EXPECT_GT(w.count, 0) << model.toStdString();
    // 22.3 °C at 9 bit comes in steps of 0.5.
    EXPECT_DOUBLE_EQ(stopped.at("F727").lastY, 22.5);
    EXPECT_EQ(stopped.at("F727").own[QStringLiteral("mode")].toString(), QStringLiteral("  9 Бит"));
    EXPECT_DOUBLE_EQ(stopped.at("Q947").lastY, 150);
    EXPECT_NEAR(stopped.at("G947").lastY, 4 * M_PI, 0.01);
    EXPECT_NEAR(stopped.at("S949").lastY, 40, 0.01);
    // The plunger went down while "v" was held.
    EXPECT_LT(stopped.at("L747").lastY, 5 - 0.1);
    EXPECT_GT(stopped.at("L747").lastY, 0);
    EXPECT_FALSE(stopped.at("L747").own[QStringLiteral("moving")].toBool());
    for (const char* model : {"F729", "Q947", "S947", "G947", "S949"})
        EXPECT_TRUE(stopped.at(model).own[QStringLiteral("addButton")].toBool()) << model;
}

// The syringe on a hub, "v" held during a run: its steps reach the sensor while the hub streams, and
// the volume curve goes down with them, from where the run began; no box shows.
TEST(StreamProgram, TheSyringesStepsDuringARunShowOnTheCurve) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n",
                                        "[device]\ntransport = ftdi\nid = 4098\nkind = hub\nports = 1\n"
                                        "[sensor]\nport = 0\nmodel = L747\nserial = 00000065\noffset = 5\n"));
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmL747 3\n"
                    "+0 click 0 ToolButton2\n"
                    "+600 click 0 ToolButton2\n"
                    "+0 state held.json\n"
                    "+0 wait points TfmL747 20\n"
                    "+0 action acMeasureStop\n"
                    "+0 wait stopped\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    ExpectNoWaitTimedOut(log);
    EXPECT_EQ(program.Read("boxes.txt").toStdString(), "");
    // Every step went out while the hub streamed.
    const QString text = cp1251::Decode(log);
    EXPECT_GE(text.count(QStringLiteral("SEND WHILE MEASURING: CONNECT 0 4 DOWN written")), 3)
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("SEND WHILE MEASURING: CONNECT 0 4 DOWN failed")), 0);
    EXPECT_FALSE(
        WindowsByModel(program.State("held.json")).at("L747").own[QStringLiteral("moving")].toBool());
    QJsonArray first;
    for (const QJsonValue w : program.State("stopped.json")[QStringLiteral("windows")].toArray())
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
                if (s[QStringLiteral("name")].toString() == QLatin1String("Line0"))
                    first = s[QStringLiteral("first")].toArray();
    ASSERT_EQ(first.size(), 2);
    EXPECT_DOUBLE_EQ(first[1].toDouble(), 5);
    // Each step takes 0.5 mm of the 10 mm syringe, about 0.04 ml.
    EXPECT_LT(WindowsByModel(program.State("stopped.json")).at("L747").lastY, 5 - 0.1);
}

// The experiment's RadiansPerSecond chooses the unit the window sends; absent, revolutions.
TEST(StreamProgram, RotationUnitFromTheExperiment) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings,
                                        "[device]\ntransport = ftdi\nid = 4100\nkind = sensor\n"
                                        "model = G947\nserial = 00000071\nwave = const\noffset = 2\n"));
    const QByteArray sensor = "[Sensor0]\r\nName=G947\r\nID=1\r\nFreq=20000\r\nMin=0\r\nMax=50\r\n";
    ASSERT_NO_FATAL_FAILURE(Scenario(
        program, "10=.\\Scenario\\10.ini\r\n21=.\\Scenario\\21.ini\r\n22=.\\Scenario\\22.ini\r\n",
        {{"Scenario/21.ini", "[General]\r\nID=21\r\nParentID=10\r\nName=Radians\r\nSensorCount=1\r\n" +
                                 sensor + "[Sensor0_Params]\r\nRadiansPerSecond=1\r\n"},
         {"Scenario/22.ini",
          "[General]\r\nID=22\r\nParentID=10\r\nName=Revolutions\r\nSensorCount=1\r\n" + sensor}}));
    // The start-up opens the chooser once the sensor is found.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait chooser\n"
                    "+0 check 0\n"
                    "+0 experiment 21\n"
                    "+0 state radians.json\n"
                    "+0 experiment 22\n"
                    "+0 state revolutions.json\n"
                    "+0 quit\n"));
    const QByteArray log = program.Read("tarvel.log");
    ExpectNoWaitTimedOut(log);
    const QStringList sent = SentCommands(log);
    const qsizetype r = sent.indexOf(QRegularExpression(QStringLiteral(".*MEASURE=R.*")));
    const qsizetype n = sent.indexOf(QRegularExpression(QStringLiteral(".*MEASURE=N.*")));
    ASSERT_GE(r, 0);
    EXPECT_GT(n, r);
    EXPECT_EQ(WindowsByModel(program.State("radians.json")).at("G947").own[QStringLiteral("left")].toString(),
              QStringLiteral("w, рад/с"));
    EXPECT_EQ(
        WindowsByModel(program.State("revolutions.json")).at("G947").own[QStringLiteral("left")].toString(),
        QStringLiteral("n, 1/с"));
}

// The automatic ends of the Y axis give the axis back: with "Ось Y" 0..2 and the top ticked, the top
// follows the values past it; unticked, the axis shows 0..2 again; limits set later by "Ось Y" or by
// an experiment show as set, also while the bottom, ticked, has followed the values below it.
TEST(StreamProgram, AutomaticYEndsGiveTheLimitsBack) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings,
                                        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
                                        "[sensor]\nport = 0\nmodel = F727\nserial = 00000061\nwave = const\n"
                                        "offset = 4.6\namplitude = 0\n"));
    ASSERT_NO_FATAL_FAILURE(
        Scenario(program, "10=.\\Scenario\\10.ini\r\n31=.\\Scenario\\31.ini\r\n",
                 {{"Scenario/31.ini",
                   "[General]\r\nID=31\r\nParentID=10\r\nName=Limits\r\nSensorCount=1\r\n"
                   "[Sensor0]\r\nName=F727\r\nID=1\r\nFreq=100000\r\nMin=0\r\nMax=5\r\n"}}));
    // The limits dialog is really shown, and the script types into it.
    program.AsAPerson = true;
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait start\n"
                    "+0 chapter Физика\n"
                    "+0 wait chooser\n"
                    "+0 experiment cancel\n"
                    "+0 wait listed\n"
                    "+0 check 0\n"
                    "+0 wait idle\n"
                    "+0 click 0 tbChangeYLimits\n"
                    "+0 type 0 fmLimits/lbeHigh 2\n"
                    "+0 state opened.json\n"
                    "+0 click 0 tbFixMaxY\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmF727 5\n"
                    "+0 action acMeasureStop\n"
                    "+0 state followed.json\n"
                    "+0 click 0 tbFixMaxY\n"
                    "+0 state unticked.json\n"
                    "+0 click 0 tbChangeYLimits\n"
                    "+0 type 0 fmLimits/lbeHigh 8\n"
                    "+0 click 0 tbChangeYLimits\n"
                    "+0 type 0 fmLimits/lbeLow 5\n"
                    "+0 state set.json\n"
                    "+0 click 0 tbFixMinY\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmF727 5\n"
                    "+0 action acMeasureStop\n"
                    "+0 state followedDown.json\n"
                    "+0 experiment 31\n"
                    "+0 state experiment.json\n"
                    "+0 quit\n"));
    ExpectNoWaitTimedOut(program.Read("tarvel.log"));
    auto y = [&](const char* file) {
        const QJsonArray limits =
            WindowsByModel(program.State(file)).at("F727").own[QStringLiteral("y")].toArray();
        return std::pair{limits[0].toDouble(), limits[1].toDouble()};
    };
    EXPECT_EQ(y("opened.json"), std::pair(0.0, 2.0));
    const ShownWindow followed = WindowsByModel(program.State("followed.json")).at("F727");
    ASSERT_GT(followed.lastY, 4);
    EXPECT_EQ(y("followed.json"), std::pair(0.0, followed.lastY));
    EXPECT_EQ(y("unticked.json"), std::pair(0.0, 2.0));
    EXPECT_EQ(y("set.json"), std::pair(5.0, 8.0));
    EXPECT_EQ(y("followedDown.json"), std::pair(followed.lastY, 8.0));
    EXPECT_EQ(y("experiment.json"), std::pair(0.0, 5.0));
}

// The averaging window's points by the main window's mode: by press one point per "Запомнить" plus the
// live one, with an entered abscissa one point per press at the abscissa typed.
TEST(StreamProgram, AveragingWindowFollowsTheDataEntryMode) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings,
                                        "[device]\ntransport = ftdi\nid = 4100\nkind = sensor\n"
                                        "model = F729\nserial = 00000072\nwave = const\noffset = 36\n"));
    // By press the live point shows once a reading has come, and after each press once the next has.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 check 0\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmF729 4\n"
                    "+0 action acMeasureStop\n"
                    "+0 state time.json\n"
                    "+0 mode 1\n"
                    "+0 action acMeasureStart\n"
                    "+0 wait points TfmF729 1\n"
                    "+0 action acMeasureSavePoint\n"
                    "+0 wait points TfmF729 2\n"
                    "+0 action acMeasureSavePoint\n"
                    "+0 wait points TfmF729 3\n"
                    "+0 action acMeasureStop\n"
                    "+0 state press.json\n"
                    "+0 mode 3\n"
                    "+0 action acMeasureStart\n"
                    "+0 answer 7,5\n"
                    "+0 action acMeasureSavePoint\n"
                    "+0 wait points TfmF729 1\n"
                    "+0 action acMeasureStop\n"
                    "+0 state entered.json\n"
                    "+0 quit\n"));
    ExpectNoWaitTimedOut(program.Read("tarvel.log"));
    EXPECT_GT(WindowsByModel(program.State("time.json")).at("F729").count, 3);
    EXPECT_EQ(WindowsByModel(program.State("press.json")).at("F729").count, 3);
    const QJsonObject entered = program.State("entered.json");
    EXPECT_EQ(WindowsByModel(entered).at("F729").count, 1);
    for (const QJsonValue w : entered[QStringLiteral("windows")].toArray())
        for (const QJsonValue plot : w[QStringLiteral("plots")].toArray())
            for (const QJsonValue s : plot[QStringLiteral("series")].toArray())
                if (s[QStringLiteral("name")].toString() == QLatin1String("Line0")) {
                    EXPECT_DOUBLE_EQ(s[QStringLiteral("last")][0].toDouble(), 7.5);
                }
}

// "UseAutoAdd" as "true" in any letter case makes the humidity window write every point into the
// processing window as its block comes; "1" or nothing writes none until the add button is pressed,
// which writes the newest point.
TEST(StreamProgram, HumidityWindowAddsAutomatically) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true}, {"TRUE", true}, {"1", false}, {nullptr, false}};
    for (const auto& [option, automatic] : cases) {
        SCOPED_TRACE(option ? option : "absent");
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings,
                                            "[device]\ntransport = ftdi\nid = 4100\nkind = sensor\n"
                                            "model = S947\nserial = 00000073\nwave = ramp\noffset = 50\n"
                                            "amplitude = 10\nwave_period_ms = 3000\n"));
        QByteArray scenario =
            "[General]\r\nID=31\r\nParentID=10\r\nName=Humidity\r\nSensorCount=1\r\n"
            "[Sensor0]\r\nName=S947\r\nID=1\r\nFreq=100000\r\nMin=0\r\nMax=100\r\nMinX=0\r\nMaxX=20\r\n"
            "FormatX=0.00\r\nFormatY=0.00\r\n"
            "[Process]\r\ntsTable.TabVisible=TRUE\r\ntsTable.Mode=APPEND\r\n";
        if (option) scenario += QByteArray("UseAutoAdd=") + option + "\r\n";
        scenario +=
            "[Table]\r\nFieldCount=3\r\nRecordCount=0\r\n"
            "Field0_Name=N\r\nField0_Type=AUTOINC\r\nField0_Visible=TRUE\r\n"
            "Field1_Name=_T_S947\r\nField1_Type=FLOAT\r\nField1_DisplayFormat=0.00\r\nField1_Visible=TRUE\r\n"
            "Field2_Name=_S947\r\nField2_Type=FLOAT\r\nField2_DisplayFormat=0.00\r\nField2_Visible=TRUE\r\n";
        ASSERT_NO_FATAL_FAILURE(Scenario(program, "10=.\\Scenario\\10.ini\r\n31=.\\Scenario\\31.ini\r\n",
                                         {{"Scenario/31.ini", scenario}}));
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait chooser\n"
                        "+0 check 0\n"
                        "+0 experiment 31\n"
                        "+0 action acMeasureStart\n"
                        "+0 wait points TfmS947 10\n"
                        "+0 action acMeasureStop\n"
                        "+0 state stopped.json\n"
                        "+0 click 0 bb0\n"
                        "+0 state added.json\n"
                        "+0 quit\n"));
        ExpectNoWaitTimedOut(program.Read("tarvel.log"));
        const QJsonObject stopped = program.State("stopped.json");
        const ShownWindow w = WindowsByModel(stopped).at("S947");
        ASSERT_GT(w.count, 5);
        auto rows = [](const QJsonObject& state) {
            return state[QStringLiteral("process")][QStringLiteral("table")][QStringLiteral("rows")]
                .toArray();
        };
        const QJsonArray before = rows(stopped);
        if (automatic) {
            // One row for every point, however the samples came in blocks, the newest one included.
            ASSERT_EQ(before.size(), w.count);
            EXPECT_NEAR(before.last().toArray()[2].toString().replace(u',', u'.').toDouble(), w.lastY, 0.006);
        } else {
            EXPECT_EQ(before.size(), 0);
        }
        // The add button writes the newest point, the moving marker's sample.
        const QJsonArray after = rows(program.State("added.json"));
        ASSERT_EQ(after.size(), before.size() + 1) << program.Read("tarvel.log").toStdString();
        EXPECT_NEAR(after.last().toArray()[2].toString().replace(u',', u'.').toDouble(), w.lastY, 0.006);
    }
}

// The stream windows of one averaged quantity that add automatically (tStreamLayout::Averaged), each alone
// on port 0 of a hub, in an experiment that asks for automatic adding: the window of its class on its
// row, its Y caption and the sensor's range, the add button hidden until the stop, the last point
// within the sensor's wave, and one processing-table row for every point, the last one the last
// point. A new window of that kind adds its row to the table.
TEST(StreamProgram, AveragedWindowsOnAHubPlotAndAddAutomatically) {
    struct Model {
        const char* code;
        const char* windowClass;
        const char* yCaption;
        int minValue, maxValue, offset, amplitude;
    };
    const Model models[] = {
        {"S947", "TfmS947", "RH, %", 0, 100, 50, 10},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.code);
        // The texts below with the model's code, class and values in place of <code>, <class>, <min>,
        // <max>, <offset> and <amplitude>.
        const auto with = [&m](const char* text) {
            return QByteArray(text)
                .replace("<code>", m.code)
                .replace("<class>", m.windowClass)
                .replace("<min>", QByteArray::number(m.minValue))
                .replace("<max>", QByteArray::number(m.maxValue))
                .replace("<offset>", QByteArray::number(m.offset))
                .replace("<amplitude>", QByteArray::number(m.amplitude));
        };
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay(
            kSettings,
            with("[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
                 "[sensor]\nport = 0\nmodel = <code>\nserial = 00000061\nwave = sine\n"
                 "offset = <offset>\namplitude = <amplitude>\nmin_value = <min>\nmax_value = <max>\n")));
        const QByteArray scenario = with(
            "[General]\r\nID=31\r\nParentID=10\r\nName=Averaged\r\nSensorCount=1\r\n"
            "[Sensor0]\r\nName=<code>\r\nID=1\r\nFreq=100000\r\n"
            "[Process]\r\ntsTable.TabVisible=TRUE\r\ntsTable.Mode=APPEND\r\nUseAutoAdd=true\r\n"
            "[Table]\r\nFieldCount=3\r\nRecordCount=0\r\n"
            "Field0_Name=N\r\nField0_Type=AUTOINC\r\nField0_Visible=TRUE\r\n"
            "Field1_Name=_T_<code>\r\nField1_Type=FLOAT\r\n"
            "Field1_DisplayFormat=0.00\r\nField1_Visible=TRUE\r\n"
            "Field2_Name=_<code>\r\nField2_Type=FLOAT\r\n"
            "Field2_DisplayFormat=0.00\r\nField2_Visible=TRUE\r\n");
        ASSERT_NO_FATAL_FAILURE(Scenario(program, "10=.\\Scenario\\10.ini\r\n31=.\\Scenario\\31.ini\r\n",
                                         {{"Scenario/31.ini", scenario}}));
        ASSERT_NO_FATAL_FAILURE(
            program.Run(with("0 wait chooser\n"
                             "+0 check 0\n"
                             "+0 experiment 31\n"
                             "+0 state opened.json\n"
                             "+0 action acMeasureStart\n"
                             "+0 wait points <class> 5\n"
                             "+0 action acMeasureStop\n"
                             "+0 state stopped.json\n"
                             "+0 quit\n")));
        ExpectNoWaitTimedOut(program.Read("tarvel.log"));
        const ShownWindow opened = WindowsByModel(program.State("opened.json")).at(m.code);
        EXPECT_EQ(opened.windowClass, QLatin1String(m.windowClass));
        EXPECT_EQ(opened.tag, 0);
        EXPECT_EQ(opened.own[QStringLiteral("left")].toString(), QString::fromUtf8(m.yCaption));
        EXPECT_EQ(opened.own[QStringLiteral("y")].toArray()[0].toDouble(), m.minValue);
        EXPECT_EQ(opened.own[QStringLiteral("y")].toArray()[1].toDouble(), m.maxValue);
        EXPECT_FALSE(opened.own[QStringLiteral("addButton")].toBool());

        const QJsonObject stopped = program.State("stopped.json");
        const ShownWindow w = WindowsByModel(stopped).at(m.code);
        ASSERT_GE(w.count, 5);
        EXPECT_TRUE(w.own[QStringLiteral("addButton")].toBool());
        EXPECT_LE(std::abs(w.lastY - m.offset), m.amplitude + 0.01);
        const QJsonArray rows =
            stopped[QStringLiteral("process")][QStringLiteral("table")][QStringLiteral("rows")].toArray();
        ASSERT_EQ(rows.size(), w.count);
        EXPECT_NEAR(rows.last().toArray()[2].toString().replace(u',', u'.').toDouble(), w.lastY, 0.006);
    }
}
