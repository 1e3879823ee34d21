// The real program with the two-state sensors, end to end: a hub behind the stand-in FTDI driver with
// the four-channel and two-channel photogates, the dose-rate meter and the pulse counter, and a
// photogate attached directly on the test's serial port. Each opens its own window, which measures.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "../mainwindow/SimProgram.h"
#include "SimPtyHost.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nUseCDC=1\r\nIgnoreCD=1\r\n";

const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4099\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = G746\nserial = 00000031\ncoding = digital\nwave = square\n"
    "wave_period_ms = 200\nfreq = 1000\nmin_freq = 500\n"
    "[sensor]\nport = 1\nmodel = G749\nserial = 00000032\ncoding = digital\nwave = square\n"
    "wave_period_ms = 300\nfreq = 1000\nmin_freq = 500\n"
    "[sensor]\nport = 2\nmodel = G547\nserial = 00000033\ncoding = digital\nwave = pulses\n"
    "pulse_period_ms = 100\nfreq = 1000\n"
    "[sensor]\nport = 3\nmodel = G577\nserial = 00000034\ncoding = digital\nwave = pulses\n"
    "pulse_period_ms = 100\npulse_high_ms = 10\nfreq = 1000\n";

sim::DeviceConfig Photogate() {
    sim::DeviceConfig direct;
    direct.hub = false;
    sim::SensorConfig sensor;
    sensor.model = "G747";
    sensor.coding = "digital";
    sensor.wave = "square";
    sensor.wavePeriodMs = 50;
    sensor.freq = 100;
    sensor.minFreq = 100;
    direct.sensors = {sensor};
    return direct;
}

}  // namespace

TEST(DigitalProgram, EachTwoStateSensorOpensItsWindowAndMeasures) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    sim::SimPtyHost pty(Photogate());
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 state listed.json\n"
                    "+0 action acMeasureStart\n"
                    // Edges only: the channels of a photogate, a quarter period apart, differ by a
                    // few, so each line of the four-channel one holds five once the four hold 28.
                    "+0 wait points TfmG746 28\n+0 wait points TfmG749 12\n+0 wait points TfmG547 5\n"
                    "+0 wait points TfmG577 5\n+0 wait points TfmG747 21\n"
                    "+0 state running.json\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 export last.txt\n"
                    "+0 quit\n",
                    QString::fromStdString(pty.SlavePath())));
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done"));
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStop: done"));

    const std::map<int, TaggedWindow> listed = WindowsByTag(program.State("listed.json"));
    std::map<int, QString> classes;
    for (const auto& [tag, w] : listed) classes[tag] = w.cls;
    EXPECT_EQ(classes, (std::map<int, QString>{
                           {0, "TfmG746"}, {1, "TfmG749"}, {2, "TfmG547"}, {3, "TfmG577"}, {4, "TfmG747"}}));

    const std::map<int, TaggedWindow> stopped = WindowsByTag(program.State("stopped.json"));
    ASSERT_EQ(stopped.size(), 5u);
    for (const char* series : {"Plot0.Line0", "Plot1.Line1", "Plot2.Line2", "Plot3.Line3"})
        EXPECT_GT(stopped.at(0).counts.at(series), 4) << series;
    EXPECT_GT(stopped.at(1).counts.at("Plot0.Line0"), 4);
    EXPECT_GT(stopped.at(1).counts.at("Plot1.Line1"), 4);
    EXPECT_GT(stopped.at(2).counts.at("Plot0.Line0"), 4);
    EXPECT_GT(stopped.at(3).counts.at("Plot0.Line0"), 4);
    EXPECT_GT(stopped.at(4).counts.at("Plot0.Line0"), 20);
    // A state line holds only its edges: a square wave of 50 ms sampled every 0.1 ms, not every sample.
    EXPECT_LT(stopped.at(4).counts.at("Plot0.Line0"), 400);
}
