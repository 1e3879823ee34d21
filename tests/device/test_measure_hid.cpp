// The measurement thread's USB HID loop end to end against simulated HID devices behind the hidraw
// back end: the start report and its answer, one packet per input report, the count byte's checks,
// and a stop that ends the wait for a report at once.
#include <gtest/gtest.h>

#include "Device.h"
#include "DeviceTestSupport.h"
#include "HidBackend.h"
#include "MeasureTestSupport.h"
#include "MeasureThread.h"
#include "PacketFramer.h"
#include "Settings.h"
#include "SimHidHost.h"

namespace {

sim::HidConfig Sensor(int freqUs = 1000) {
    sim::HidConfig c;
    c.device.hub = false;
    sim::SensorConfig s;
    s.model = "H021";
    s.speed = 38400;
    s.freq = freqUs;
    s.decimals = 3;
    s.wave = "ramp";
    c.device.sensors = {s};
    return c;
}

// Simulated HID devices in place of the kernel's, a log and the recorded messages.
struct HidMeasure {
    sim::SimHidHost host;
    TestFolder folder;
    TestLog log{folder};
    RecordingPoster poster;
    tSettings settings;
    HidMeasure() { SetHidBackend(&host); }
    ~HidMeasure() { SetHidBackend(nullptr); }
    // A device opened and identified, so that it knows its speed.
    std::unique_ptr<tDevice> Open(const std::string& path) {
        InstantSleeper sleeper;
        auto d = std::make_unique<tDevice>(QString::fromStdString(path), DEVICE_TYPE_HID, &settings, false);
        QString error;
        EXPECT_TRUE(d->Init(error)) << error.toStdString();
        tDeviceInfo info;
        EXPECT_TRUE(d->GetInfo(info, false));
        return d;
    }
    // Stops the device's stream after a thread ran on it by hand.
    static void StopDevice(tDevice& d) {
        InstantSleeper sleeper;
        d.Stop();
    }
    std::unique_ptr<tMeasureThread> Thread(tDevice& d, int speed) {
        tMeasureThreadArgs args;
        args.DeviceType = DEVICE_TYPE_HID;
        args.Speed = speed;
        args.Handle = d.GetHandle();
        return CreateMeasureThread(args);
    }
};

std::string Data(const std::vector<std::string>& packets) {
    std::string all;
    for (size_t i = 0; i < packets.size(); ++i) {
        EXPECT_EQ(packets[i].size(), 403u);
        EXPECT_EQ(static_cast<uint8_t>(packets[i][1]), i % 256);
        all += DirectData(packets[i]);
    }
    return all;
}

}  // namespace

TEST(MeasureHID, ReportsStreamEndToEnd) {
    HidMeasure m;
    const sim::HidConfig config = Sensor();
    const std::string path = m.host.Add(config);
    std::unique_ptr<tDevice> d = m.Open(path);
    ASSERT_EQ(d->GetSpeed(), 38400);
    ASSERT_TRUE(d->Start(1));
    const std::vector<std::string> packets = Collect(*d, 40);
    {
        InstantSleeper sleeper;  // the stop's wait
        d->Stop();
    }
    ASSERT_GE(packets.size(), 40u);
    const std::string got = Data(packets);
    EXPECT_EQ(got, SensorStream(config.device.sensors[0], got.size()).substr(0, got.size()));
    // The start report, then the stop request.
    const std::vector<std::string> reports = m.host.OutputReports(path);
    // Laid out in place: GCC 12 at -O2 warns falsely (-Warray-bounds) on the join of two string
    // temporaries.
    std::string start(64, '\0');
    start[0] = '\x02';
    start[1] = 'S';
    EXPECT_NE(std::find(reports.begin(), reports.end(), start), reports.end());
    const QString text = m.log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("IN REPORT LEN:64\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("SEND: start report written.")));
    EXPECT_EQ(m.poster.Count(WM_LAB_RECEIVE_ERROR, 2), 0);
}

TEST(MeasureHID, AStopEndsTheWaitForAReportAtOnce) {
    HidMeasure m;
    // One sample at the start, then nothing for a long time.
    const std::string path = m.host.Add(Sensor(100000000));
    std::unique_ptr<tDevice> d = m.Open(path);
    std::unique_ptr<tMeasureThread> thread = m.Thread(*d, 38400);
    ASSERT_EQ(Collect(*thread, 1).size(), 1u);
    thread->Stop();
    EXPECT_TRUE(m.log.Text().contains(QStringLiteral("Terminating...")));
    EXPECT_EQ(thread->GetPacketCount(), 0);  // the block being built was not queued
    EXPECT_EQ(m.poster.Count(WM_LAB_PACKET_READY, 0), 1);
}

TEST(MeasureHID, CountsAndStartsThatFail) {
    HidMeasure m;
    const std::string path = m.host.Add(Sensor());
    std::unique_ptr<tDevice> d = m.Open(path);
    {
        // A report claiming more than it holds fails its block; the stream goes on.
        std::unique_ptr<tMeasureThread> thread = m.Thread(*d, 38400);
        EXPECT_FALSE(Collect(*thread, 2).empty());
        m.host.CorruptNextCount(path);
        EXPECT_TRUE(
            WaitUntil([&] { return m.log.Text().contains(QStringLiteral("Invalid data count: 63")); }));
        // So does a short report: it holds only the bytes that came, fewer than its count claims.
        ASSERT_TRUE(m.host.SendInputReport(path, std::string("\x01\x05\x1C\x2C", 4)));
        EXPECT_TRUE(
            WaitUntil([&] { return m.log.Text().contains(QStringLiteral("Invalid data count: 5")); }));
        EXPECT_FALSE(Collect(*thread, 2).empty());
        thread->Stop();
        m.StopDevice(*d);
    }
    {
        // Blocks too small for a report's 62 bytes.
        std::unique_ptr<tMeasureThread> thread = m.Thread(*d, 1000);
        EXPECT_TRUE(WaitUntil([&] { return m.log.Text().contains(QStringLiteral("Too Many Data")); }));
        thread->Stop();
        m.StopDevice(*d);
    }
    // No speed: no block size.
    std::unique_ptr<tMeasureThread> thread = m.Thread(*d, 0);
    ASSERT_TRUE(thread->wait(20000));
    EXPECT_EQ(m.poster.Count(WM_LAB_RECEIVE_ERROR, 1), 1);

    // Reports too short to carry the start.
    sim::HidConfig tiny = Sensor();
    tiny.outputLength = 2;
    const std::string tinyPath = m.host.Add(tiny);
    std::unique_ptr<tDevice> small = m.Open(tinyPath);
    thread = m.Thread(*small, 38400);
    ASSERT_TRUE(thread->wait(20000));
    EXPECT_EQ(m.poster.Count(WM_LAB_SEND_ERROR, 0), 1);
}

TEST(MeasureHID, ADeviceGoneFailsEveryBlock) {
    HidMeasure m;
    const std::string path = m.host.Add(Sensor());
    std::unique_ptr<tDevice> d = m.Open(path);
    InstantSleeper sleeper;
    std::unique_ptr<tMeasureThread> thread = m.Thread(*d, 38400);
    EXPECT_FALSE(Collect(*thread, 2).empty());
    m.host.Vanish(path);
    EXPECT_TRUE(WaitUntil([&] { return m.poster.Count(WM_LAB_RECEIVE_ERROR, 2) >= 1; }));
    thread->Stop();
    EXPECT_TRUE(m.log.Text().contains(QStringLiteral("Read Error: ")));
}
