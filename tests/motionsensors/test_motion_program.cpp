// The real program with the motion sensors, end to end: a hub behind the stand-in FTDI driver with an
// accelerometer of each model code, the gyroscope and an accelerometer with angular rates, and one
// more with rates attached directly on the test's serial port. Each opens its own window, which
// measures.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <map>

#include "../mainwindow/SimProgram.h"
#include "SimPtyHost.h"

namespace {

const QByteArray kSettings = "Timeout=300\r\nUseFTDI=1\r\nUseCDC=1\r\nIgnoreCD=1\r\n";

const QByteArray kHub =
    "[device]\ntransport = ftdi\nid = 4401\nkind = hub\nports = 4\n"
    "[sensor]\nport = 0\nmodel = R747\nserial = 00000051\nfreq = 10000\nmin_freq = 1000\n"
    "[sensor]\nport = 1\nmodel = R746\nserial = 00000052\nfreq = 10000\nmin_freq = 1000\n"
    "[sensor]\nport = 2\nmodel = R777\nserial = 00000053\nfreq = 10000\nmin_freq = 1000\n"
    "[sensor]\nport = 3\nmodel = R740\nserial = 00000054\nfreq = 10000\nmin_freq = 1000\n"
    "wave.15 = const\noffset.15 = 64\n";

sim::DeviceConfig DirectRates() {
    sim::DeviceConfig direct;
    direct.hub = false;
    sim::SensorConfig sensor;
    sensor.model = "R770";
    sensor.freq = 10000;
    sensor.minFreq = 1000;
    direct.sensors = {sensor};
    return direct;
}

int Count(const TaggedWindow& w, const char* series) {
    const auto it = w.counts.find(QString::fromLatin1(series));
    return it == w.counts.end() ? -1 : it->second;
}

}  // namespace

TEST(MotionProgram, EachMotionSensorOpensItsWindowAndMeasures) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay(kSettings, kHub));
    sim::SimPtyHost pty(DirectRates());
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 state listed.json\n"
                    "+0 action acMeasureStart\n"
                    // Fifty points on each line of every window (four lines, ten with the rates),
                    // more than the 21 checked below; two windows share each of the classes R747 and
                    // R777, and a wait asks both.
                    "+0 wait points TfmR747 200\n"
                    "+0 wait points TfmR746 200\n"
                    "+0 wait points TfmR777 500\n"
                    "+0 action acMeasureStop\n"
                    "+0 state stopped.json\n"
                    "+0 quit\n",
                    QString::fromStdString(pty.SlavePath())));
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());
    const QByteArray log = program.Read("tarvel.log");
    EXPECT_TRUE(log.contains("Script: +0 action acMeasureStart: done"));

    const std::map<int, TaggedWindow> listed = WindowsByTag(program.State("listed.json"));
    std::map<int, QString> classes;
    for (const auto& [tag, w] : listed) classes[tag] = w.cls;
    EXPECT_EQ(classes, (std::map<int, QString>{
                           {0, "TfmR747"}, {1, "TfmR746"}, {2, "TfmR777"}, {3, "TfmR747"}, {4, "TfmR777"}}));

    const std::map<int, TaggedWindow> stopped = WindowsByTag(program.State("stopped.json"));
    ASSERT_EQ(stopped.size(), 5u);
    for (const auto& [tag, w] : stopped) {
        for (const char* line : {"Plot0.Line0", "Plot0.Line1", "Plot0.Line2", "Plot0.Line3"})
            EXPECT_GT(Count(w, line), 20) << tag << ' ' << line;
        EXPECT_EQ(Count(w, "Plot0.Line3"), Count(w, "Plot0.Line0")) << tag;
    }
    for (int tag : {2, 4})
        for (const char* line : {"Plot0.Line_0", "Plot0.Line_1", "Plot0.Line_2", "Plot0.IntLine0"})
            EXPECT_GT(Count(stopped.at(tag), line), 20) << tag << ' ' << line;
}
