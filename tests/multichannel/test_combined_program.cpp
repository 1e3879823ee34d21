// The combined-sensor windows in the real program, end to end against simulated sensors: W747 attached
// directly, and behind a hub W749 and a W747 that streams only its first four channels. They open from
// the sensor list, measure every channel, take a marker click, export, and write the marked point of
// W749's temperature into the experiment's table in degrees; the demo's combined sensors open too.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n";

const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 5401\nkind = sensor\nmodel = W747\nserial = 00005401\n"
    "freq = 100000\nmin_freq = 20000\nwave = const\noffset = 20\namplitude = 10\n"
    "[device]\ntransport = ftdi\nid = 5402\nkind = hub\nname = HUB4\nports = 4\n"
    "[sensor]\nport = 0\nmodel = W749\nserial = 00005403\nfreq = 100000\nmin_freq = 20000\nwave = const\n"
    "offset = 20\namplitude = 10\n"
    "[sensor]\nport = 1\nmodel = W747\nserial = 00005404\nfreq = 100000\nmin_freq = 20000\nwave = const\n"
    "offset = 20\namplitude = 10\nstreamed = 4\n";

const QByteArray kScenario =
    "[General]\r\nID=31\r\nParentID=10\r\nName=Weather\r\nSensorCount=1\r\n"
    "[Sensor0]\r\nName=W749\r\nID=1\r\nFreq=100000\r\nMin=0\r\nMax=100\r\nMinX=0\r\nMaxX=20\r\n"
    "[Process]\r\ntsTable.TabVisible=TRUE\r\ntsTable.Mode=APPEND\r\n"
    "[Table]\r\nFieldCount=3\r\nRecordCount=0\r\n"
    "Field0_Name=N\r\nField0_Type=AUTOINC\r\nField0_Visible=TRUE\r\n"
    "Field1_Name=_T_W749\r\nField1_Type=FLOAT\r\nField1_DisplayFormat=0.00\r\nField1_Visible=TRUE\r\n"
    "Field2_Name=_W749\r\nField2_Type=FLOAT\r\nField2_DisplayFormat=0.00\r\nField2_Visible=TRUE\r\n";

double Number(const QJsonValue& v) {
    return v.toString().replace(u',', u'.').toDouble();
}

}  // namespace

TEST(CombinedProgram, WindowsOpenMeasureMarkAndWrite) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kDevices));
    ASSERT_NO_FATAL_FAILURE(program.LayExperiment(31, kScenario));
    const QString exported = program.Path("exported.txt");
    const QByteArray script = QStringLiteral(
                                  // The experiment is applied once its processing table shows: the
                                  // windows it leaves out are closed before the rows are checked again.
                                  "0 wait chooser\n+0 experiment 31\n+0 wait rows 0\n"
                                  "+0 check 0\n+0 check 1\n+0 check 2\n+0 wait idle\n"
                                  // More than five points a channel: W749 streams four, each W747 four
                                  // or five, all at the same pace (the two W747 share their class, and
                                  // the wait asks both).
                                  "+0 action acMeasureStart\n"
                                  "+0 wait points TfmW749 32\n+0 wait points TfmW747 50\n"
                                  "+0 action acMeasureStop\n"
                                  "+0 state stopped.json\n+0 click 1 Plot0 300,100\n+0 click 1 bb0\n"
                                  "+0 export %1\n+0 state marked.json\n+0 quit\n")
                                  .arg(exported)
                                  .toUtf8();
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    const QByteArray log = program.Read("tarvel.log");

    const QJsonObject stopped = program.State("stopped.json");
    const QJsonObject w747 = WindowOfTag(stopped, 0);
    const QJsonObject w749 = WindowOfTag(stopped, 1);
    const QJsonObject variant = WindowOfTag(stopped, 2);
    ASSERT_EQ(w747[QStringLiteral("class")].toString(), QStringLiteral("TfmW747")) << log.toStdString();
    ASSERT_EQ(w749[QStringLiteral("class")].toString(), QStringLiteral("TfmW749"));
    ASSERT_EQ(variant[QStringLiteral("class")].toString(), QStringLiteral("TfmW747"));

    // Every channel measured; the steady sensor stands at the middle of each scale plus a tenth of a
    // quarter per channel number: 45 °C, 105 kPa, 6.6 pH, then the humidity 60 %.
    const QJsonArray c747 = w747[QStringLiteral("state")][QStringLiteral("channels")].toArray();
    ASSERT_EQ(c747.size(), 5);
    for (int c = 0; c < 5; ++c) EXPECT_GT(c747[c][QStringLiteral("count")].toInt(), 5) << c;
    EXPECT_NEAR(c747[0][QStringLiteral("last")][1].toDouble(), 50, 1e-6);
    EXPECT_EQ(c747[4][QStringLiteral("label")].toString(), QStringLiteral("RH, %=60   "));
    EXPECT_EQ(c747[1][QStringLiteral("units")].toString(), QStringLiteral("кПа"));
    EXPECT_FALSE(c747[4][QStringLiteral("calibratable")].toBool());
    EXPECT_EQ(w747[QStringLiteral("state")][QStringLiteral("current")].toInt(), 4);

    const QJsonArray c749 = w749[QStringLiteral("state")][QStringLiteral("channels")].toArray();
    ASSERT_EQ(c749.size(), 4);
    for (int c = 0; c < 4; ++c) EXPECT_GT(c749[c][QStringLiteral("count")].toInt(), 5) << c;
    EXPECT_FALSE(c749[1][QStringLiteral("calibratable")].toBool());
    EXPECT_EQ(c749[0][QStringLiteral("label")].toString(), QStringLiteral("t, °С=45   "));

    // The sensor that never streams its last channel never refreshes the readouts.
    const QJsonArray cv = variant[QStringLiteral("state")][QStringLiteral("channels")].toArray();
    ASSERT_EQ(cv.size(), 5);
    for (int c = 0; c < 4; ++c) EXPECT_GT(cv[c][QStringLiteral("count")].toInt(), 5) << c;
    EXPECT_EQ(cv[4][QStringLiteral("count")].toInt(), 0);
    for (const QJsonValue c : cv) EXPECT_TRUE(c[QStringLiteral("label")].toString().isEmpty());
    for (const QJsonValue row : variant[QStringLiteral("state")][QStringLiteral("values")].toArray())
        EXPECT_TRUE(row.toString().endsWith(u'=')) << row.toString().toStdString();

    // The click reads every channel of W749; the add button writes its temperature in degrees.
    const QJsonObject marked = program.State("marked.json");
    const QString readout =
        WindowOfTag(marked, 1)[QStringLiteral("state")][QStringLiteral("readout")].toString();
    EXPECT_TRUE(readout.startsWith(QStringLiteral("t, °С=45   \r\npH="))) << readout.toStdString();
    EXPECT_TRUE(readout.contains(QStringLiteral("\r\nt, с = "))) << readout.toStdString();
    const QJsonArray rows =
        marked[QStringLiteral("process")][QStringLiteral("table")][QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 1) << log.toStdString();
    EXPECT_NEAR(Number(rows[0].toArray()[2]), 45, 1e-6);
    EXPECT_TRUE(log.contains("click 1 bb0: clicked")) << log.toStdString();

    // The export of the active window: the X caption and every shown channel, in as many columns on
    // every row.
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(cp1251::Decode(lines[0]).startsWith(QStringLiteral("t, с\t"))) << lines[0].toStdString();
    for (int i = 1; i < lines.size() && !lines[i].isEmpty(); ++i)
        EXPECT_EQ(lines[i].count('\t'), lines[0].count('\t')) << i;
}

// The demo's combined sensors, checked like every sensor of the demo, open their own windows.
TEST(CombinedProgram, TheDemoDeviceFileOpensBothWindows) {
    QFile demo(QStringLiteral(TARVEL_DEMO_FILE));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", demo.readAll()));
    // The demo's many devices take a while to be found; each checked row's window opens as it is listed.
    ASSERT_NO_FATAL_FAILURE(program.Run("0 wait listed\n+0 wait idle\n+0 state open.json\n+0 quit\n"));
    QStringList classes;
    for (const QJsonValue w : program.State("open.json")[QStringLiteral("windows")].toArray())
        classes << w[QStringLiteral("class")].toString();
    EXPECT_EQ(classes.count(QStringLiteral("TfmW747")), 2);
    EXPECT_EQ(classes.count(QStringLiteral("TfmW749")), 1);
}
