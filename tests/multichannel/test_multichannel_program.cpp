// The hub windows in the real program, end to end against the simulated multichannel devices: LD47
// attached directly (4 ports reported, so 9 channels, a motion block first) and LD49 behind a hub
// (its 4 ports); discovery, a measurement, and OK in the settings dialog applying every page on its
// channel.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "SimProgram.h"

namespace {

const QByteArray kDevices =
    "[device]\ntransport = ftdi\nid = 5001\nkind = sensor\nmodel = LD47\nserial = 00005001\nports = 4\n"
    "channels = 9\nfreq = 20000\nmin_freq = 20000\nwave = const\noffset = 20\n"
    "ch0.name = Акселерометр\nch0.hw_name = R773\nch0.table = no\n"
    "ch6.name = Освещенность\nch6.hw_name = G079\nch6.range = 0:20000\nch6.caption = E\nch6.units = лк\n"
    "ch7.name = Ток\nch7.hw_name = V679\nch7.range = -1:1\n"
    "ch8.name = Поле\nch8.hw_name = S047\nch8.range = -40:40\nch8.table = no\n"
    "[device]\ntransport = ftdi\nid = 5002\nkind = hub\nname = HUB4\nports = 4\n"
    "[sensor]\nport = 0\nmodel = LD49\nserial = 00005003\nchannels = 4\nfreq = 20000\nmin_freq = 20000\n"
    "wave = const\noffset = 20\nch0.name = Освещенность\nch0.hw_name = G079\nch0.range = 0:1000\n"
    "ch1.name = Напряжение\nch1.hw_name = V673\nch1.range = -15:15\n";

QJsonObject Window(const QJsonObject& state, const char* model) {
    for (const QJsonValue w : state[QStringLiteral("windows")].toArray())
        if (w[QStringLiteral("caption")].toString().endsWith(QString::fromLatin1(model))) return w.toObject();
    return {};
}

QStringList Texts(const QJsonArray& a) {
    QStringList list;
    for (const QJsonValue v : a) list << v.toString();
    return list;
}

}  // namespace

TEST(MultichannelProgram, HubWindowsDiscoverMeasureAndApplySettings) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\n", kDevices));
    const QByteArray script =
        "0 wait listed\n+0 check 0\n+0 check 1\n+0 wait idle\n+0 action acMeasureStart\n"
        // Every channel gets each sample: seven a channel of LD47's nine. LD49 shares the class and the
        // wait asks it too: its four channels at the same pace reach the count later.
        "+0 wait points TfmMultiSensor 63\n+0 action acMeasureStop\n"
        "+0 state measured.json\n+0 answer ok\n+0 click 0 tbToolsSettings\n+0 state applied.json\n"
        "+0 quit\n";
    ASSERT_NO_FATAL_FAILURE(program.Run(script));
    // The only box is the settings dialog, answered OK.
    const QString boxes = QString::fromUtf8(program.Read("boxes.txt"));
    EXPECT_EQ(boxes.count(u'\n'), 1) << boxes.toStdString();
    EXPECT_TRUE(boxes.contains(QStringLiteral("Настройки датчика"))) << boxes.toStdString();
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 click 0 tbToolsSettings: clicked")) << log.toStdString();

    const QJsonObject measured = program.State("measured.json");
    const QJsonObject ld47 = Window(measured, "LD47");
    ASSERT_FALSE(ld47.isEmpty());
    EXPECT_EQ(ld47[QStringLiteral("class")].toString(), QStringLiteral("TfmMultiSensor"));
    const QJsonObject s47 = ld47[QStringLiteral("state")].toObject();
    const QJsonArray channels = s47[QStringLiteral("channels")].toArray();
    ASSERT_EQ(channels.size(), 9);
    EXPECT_EQ(Texts(s47[QStringLiteral("cbChannel")].toArray()),
              QStringList({"Акселерометр", "Освещенность", "Ток", "Поле"}));
    EXPECT_EQ(channels[3][QStringLiteral("name")].toString(), QStringLiteral("Угл. скорость X"));
    EXPECT_EQ(channels[6][QStringLiteral("units")].toString(), QStringLiteral("лк"));
    EXPECT_FALSE(channels[8][QStringLiteral("calibratable")].toBool());
    EXPECT_TRUE(channels[7][QStringLiteral("calibratable")].toBool());
    for (int c = 0; c < 9; ++c) EXPECT_GT(channels[c][QStringLiteral("count")].toInt(), 3) << c;
    // The steady wave of channel 8 stands 8 above the offset, 0.8 of the amplitude: the magnetic
    // channel scaled -40 .. 40 reads 0.8 of a quarter of its range above the middle, 16 mT, 70 %.
    EXPECT_NEAR(channels[8][QStringLiteral("last")].toArray()[1].toDouble(), 70, 1e-6);
    EXPECT_TRUE(channels[6][QStringLiteral("label")].toString().startsWith(QStringLiteral("E, лк=")));
    EXPECT_EQ(
        Texts(s47[QStringLiteral("pages")].toArray()),
        QStringList({"0: Акселерометр(R773)", "6: Освещенность(G079)", "7: Ток(V679)", "8: Поле(S047)"}));

    const QJsonObject ld49 = Window(measured, "LD49");
    ASSERT_FALSE(ld49.isEmpty());
    const QJsonObject s49 = ld49[QStringLiteral("state")].toObject();
    EXPECT_EQ(s49[QStringLiteral("channels")].toArray().size(), 4);
    EXPECT_EQ(Texts(s49[QStringLiteral("cbChannel")].toArray()), QStringList({"Освещенность", "Напряжение"}));

    // OK applied each page on its own channel: every scale stays the channel's own.
    const QJsonObject applied =
        Window(program.State("applied.json"), "LD47")[QStringLiteral("state")].toObject();
    const QJsonArray after = applied[QStringLiteral("channels")].toArray();
    ASSERT_EQ(after.size(), 9);
    EXPECT_DOUBLE_EQ(after[6][QStringLiteral("max")].toDouble(), 20000);
    EXPECT_DOUBLE_EQ(after[7][QStringLiteral("max")].toDouble(), 1);
    EXPECT_DOUBLE_EQ(after[8][QStringLiteral("max")].toDouble(), 40);
    EXPECT_NEAR(after[0][QStringLiteral("max")].toDouble(), 19.6, 1e-9);
    EXPECT_EQ(applied[QStringLiteral("current")].toInt(), 8);
}

// LD49 behind a hub of four ports names two channels: the other two ports' sensors go by the program's
// own "Датчик 2" and "Датчик 3" in the channel list and the readouts, which in English read "Sensor 2"
// and "Sensor 3"; the window's state keeps the names as the program writes them.
TEST(MultichannelProgram, AnUnnamedPortsSensorIsNamedInTheLanguageInUse) {
    const QByteArray devices =
        "[device]\ntransport = ftdi\nid = 5002\nkind = hub\nname = HUB4\nports = 4\n"
        "[sensor]\nport = 0\nmodel = LD49\nserial = 00005003\nchannels = 2\nfreq = 20000\nmin_freq = 20000\n"
        "wave = const\noffset = 20\nch0.name = Освещенность\nch0.hw_name = G079\nch0.range = 0:1000\n"
        "ch1.name = Напряжение\nch1.hw_name = V673\nch1.range = -15:15\n";
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Russian");
        SimProgram program;
        ASSERT_NO_FATAL_FAILURE(program.Lay(
            QByteArray("Timeout=300\r\nUseFTDI=1\r\n") + (english ? "LanguageID=1033\r\n" : ""), devices));
        if (english) {
            QFile file(qEnvironmentVariable("TARVEL_PROGRAM_DIR") + QStringLiteral("/English.lng"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ASSERT_NO_FATAL_FAILURE(program.Write("English.lng", file.readAll()));
        }
        ASSERT_NO_FATAL_FAILURE(
            program.Run("0 wait listed\n+0 check 0\n+0 wait idle\n+0 action acMeasureStart\n"
                        "+0 wait points TfmMultiSensor 8\n+0 action acMeasureStop\n"
                        "+0 wait stopped\n+0 state measured.json\n+0 quit\n"));
        const QJsonObject measured = program.State("measured.json");
        const QJsonArray channels =
            Window(measured, "LD49")[QStringLiteral("state")][QStringLiteral("channels")].toArray();
        ASSERT_EQ(channels.size(), 4);
        EXPECT_EQ(channels[2][QStringLiteral("name")].toString(), QStringLiteral("Датчик 2"));
        const QStringList shown = Texts(measured[QStringLiteral("shown")].toArray());
        const QString name = english ? QStringLiteral("Sensor ") : QStringLiteral("Датчик ");
        for (const char* port : {"2", "3"}) {
            EXPECT_TRUE(shown.contains(name + QLatin1String(port))) << shown.join(u'|').toStdString();
            EXPECT_FALSE(shown.filter(name + QLatin1String(port) + u'=').isEmpty())
                << shown.join(u'|').toStdString();
        }
        if (english) {
            EXPECT_TRUE(shown.filter(QStringLiteral("Датчик")).isEmpty()) << shown.join(u'|').toStdString();
        }
    }
}
