// The hub window's markers in the real program, end to end against the simulated LD47: an experiment
// binds its illuminance channel, and after a measurement a click on the plot reads the channel in
// lux, the export writes the shown channel in lux up to the marker, and the add button writes the
// marked point into the processing table in lux as well.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Cp1251.h"
#include "SimProgram.h"

namespace {

const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 5001\nkind = sensor\nmodel = LD47\nserial = 00005001\nports = 4\n"
    "channels = 9\nfreq = 20000\nmin_freq = 20000\nwave = const\noffset = 20\n"
    "ch0.name = Акселерометр\nch0.hw_name = R773\nch0.table = no\n"
    "ch6.name = Освещенность\nch6.hw_name = G079\nch6.range = 0:20000\nch6.caption = E\nch6.units = лк\n"
    "ch7.name = Ток\nch7.hw_name = V679\nch7.range = -1:1\n";

QJsonObject HubWindow(const QJsonObject& state) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("class")].toString() == QLatin1String("TfmMultiSensor")) return w.toObject();
    return {};
}

// The number after "=" in a readout such as "E, лк=141.421   ".
double Reading(const QString& text) {
    return text.section(u'=', 1).trimmed().toDouble();
}

}  // namespace

TEST(MultichannelMarkersProgram, AMarkedPointIsReadExportedAndWrittenInTheChannelsUnits) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(
        program.Lay("Timeout=300\r\nUseFTDI=1\r\nExperimentsListFile1=experiments1.txt\r\n", kDevices));
    ASSERT_NO_FATAL_FAILURE(program.Write("experiments1.txt", "11=.\\Scenario\\11.ini\r\n"));
    ASSERT_TRUE(QDir(program.Path("")).mkpath(QStringLiteral("Scenario")));
    ASSERT_NO_FATAL_FAILURE(program.Write(
        "Scenario/11.ini",
        "[General]\r\nID=11\r\nName=Hub markers\r\nSensorCount=1\r\n"
        "[Sensor0]\r\nName=LD47.G079\r\nID=1\r\nFreq=20000\r\n"
        "[Process]\r\ntsTable.TabVisible=TRUE\r\ntsTable.Mode=APPEND\r\n"
        "[Table]\r\nFieldCount=2\r\nField0_Name=_T_LD47.G079\r\nField0_Type=FLOAT\r\nField0_Visible=TRUE\r\n"
        "Field1_Name=_LD47.G079\r\nField1_Type=FLOAT\r\nField1_Visible=TRUE\r\n"));
    const QString exported = program.Path("hub.txt");
    ASSERT_NO_FATAL_FAILURE(program.Run(QStringLiteral("0 wait listed\n"
                                                       "+0 check 0\n"
                                                       "+0 wait idle\n"
                                                       "+0 experiment 11\n"
                                                       // Applied once its processing table shows.
                                                       "+0 wait rows 0\n"
                                                       "+0 action acMeasureStart\n"
                                                       // Every channel streams: eleven samples each.
                                                       "+0 wait points TfmMultiSensor 99\n"
                                                       "+0 action acMeasureStop\n"
                                                       "+0 state stopped.json\n"
                                                       "+0 click 0 Plot0 150,100\n"
                                                       "+0 export %1\n"
                                                       "+0 click 0 bb0\n"
                                                       "+0 state marked.json\n"
                                                       "+0 quit\n")
                                            .arg(exported)
                                            .toUtf8()));
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 click 0 bb0: clicked")) << log.toStdString();
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    const QJsonObject state = program.State("marked.json");
    const QJsonObject hub = HubWindow(state);
    ASSERT_FALSE(hub.isEmpty()) << log.toStdString();
    const QJsonArray channels = hub[QStringLiteral("state")][QStringLiteral("channels")].toArray();
    ASSERT_EQ(channels.size(), 9);
    // Only the bound channel is shown; the click read it in lux.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(channels[c][QStringLiteral("active")].toBool(), c == 6) << c;
    const QString label = channels[6][QStringLiteral("label")].toString();
    ASSERT_TRUE(label.startsWith(QStringLiteral("E, лк="))) << label.toStdString();
    const double lux = Reading(label);
    EXPECT_GT(lux, 1);
    EXPECT_LE(lux, 20000);
    const double marker = hub[QStringLiteral("markers")][QStringLiteral("LineMarker0")].toDouble(-1);
    ASSERT_GT(marker, 0);

    // The export: the X caption and the shown channel, one row per sample up to the marker, the last
    // one the marked sample.
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log.toStdString();
    const QStringList rows = cp1251::Decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("t, с\tE, лк"));
    const QStringList last = rows.last().split(u'\t');
    ASSERT_EQ(last.size(), 2);
    EXPECT_NEAR(last[0].toDouble(), marker, 1e-9);
    EXPECT_DOUBLE_EQ(last[1].toDouble(), lux);

    // The table got the marked point in lux, its time from the start.
    const QJsonArray records =
        state[QStringLiteral("process")][QStringLiteral("table")][QStringLiteral("rows")].toArray();
    ASSERT_EQ(records.size(), 1)
        << QJsonDocument(state[QStringLiteral("process")].toObject()).toJson().toStdString();
    EXPECT_NEAR(records[0][0].toString().toDouble(), marker, 1e-3);
    EXPECT_NEAR(records[0][1].toString().toDouble(), lux, 1e-3 * lux);
}
