// The measurement thread end to end: FTDI through the stand-in driver library, COM over a
// pseudo-terminal, Bluetooth LE through the stand-in library; the packets must hold exactly the bytes
// the simulated sensors sent, in order, with running sequence numbers.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <QFile>

#include "BLELibrary.h"
#include "Device.h"
#include "DeviceTestSupport.h"
#include "FTDILibrary.h"
#include "MeasureTestSupport.h"
#include "MeasureThread.h"
#include "PacketFramer.h"
#include "SerialPort.h"
#include "Settings.h"
#include "SimConfig.h"
#include "SimPtyHost.h"

namespace {

sim::Config Fixture() {
    QFile f(TestData(QStringLiteral("sim/measure.txt")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return sim::ParseConfig(f.readAll().toStdString());
}

QByteArray FixtureText() {
    QFile f(TestData(QStringLiteral("sim/measure.txt")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct StandInFolder {
    TestFolder folder;
    explicit StandInFolder(const QByteArray& devices = FixtureText()) {
        folder.Write(QStringLiteral("tarvel-sim.txt"), devices);
        EXPECT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_FTDI), QStringLiteral("libftd2xx.so")));
        EXPECT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_BLE), QStringLiteral("libwchble.so")));
    }
    ~StandInFolder() {
        tFTDILibrary::FreeInstance();
        tBLELibrary::FreeInstance();
    }
    std::vector<uint32_t> Line(uint32_t location) { return StandInLineState(folder, location); }
    // The bytes the device's last receive purge dropped.
    size_t Purged(uint32_t location) { return StandInLineState(folder, location, 9)[8]; }
};

// The stand-in FTDI hub 4097 of devices, opened (Init) as the program opens it, with what it posts
// recorded and its waits made instant.
struct StandInHub {
    StandInFolder folder;
    RecordingPoster poster;
    tSettings settings;
    InstantSleeper sleeper;
    tDevice hub{QStringLiteral("4097"), DEVICE_TYPE_FTDI, &settings, false};
    explicit StandInHub(const QByteArray& devices = FixtureText()) : folder(devices) {}
    // Opens the hub; the reason it could not.
    ::testing::AssertionResult Init() {
        QString error;
        if (hub.Init(error)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << error.toStdString();
    }
};

void ExpectSequence(const std::vector<std::string>& packets, size_t size) {
    for (size_t i = 0; i < packets.size(); ++i) {
        ASSERT_EQ(packets[i].size(), size);
        EXPECT_EQ(static_cast<uint8_t>(packets[i][0]), 0xFE);
        EXPECT_EQ(static_cast<uint8_t>(packets[i][1]), i % 256) << "packet " << i;
        EXPECT_EQ(static_cast<uint8_t>(packets[i].back()), 0xFF);
    }
}

// The direct packets' data, checked to end at a value terminator each.
std::string DirectStream(const std::vector<std::string>& packets) {
    std::string all;
    for (const std::string& p : packets) {
        EXPECT_EQ(static_cast<uint8_t>(p[2]), 0xF0);
        const std::string data = DirectData(p);
        if (!data.empty()) {
            EXPECT_TRUE(tPacketFramer::IsTerminator(static_cast<uint8_t>(data.back())));
        }
        all += data;
    }
    return all;
}

// The bytes must be the sensor's stream from its start, without a gap or a repeat. After a speed
// switch the receive side is purged, which drops the purged bytes the sensor had sent by then (as
// many as the stand-in library counted, however long the switch took): the stream then goes on
// from there, and nothing later may be missing.
void ExpectSensorBytes(const std::string& got, const sim::SensorConfig& sensor, size_t purged = 0) {
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got, SensorStream(sensor, purged + got.size()).substr(purged, got.size()));
}

sim::DeviceConfig PtyHub() {
    sim::DeviceConfig d;
    d.packetSize = 200;
    d.packetMs = 10;
    sim::SensorConfig s;
    s.port = 0;
    s.freq = 2000;
    s.wave = "ramp";
    d.sensors = {s};
    return d;
}

sim::DeviceConfig PtyDirect() {
    sim::DeviceConfig d;
    d.hub = false;
    sim::SensorConfig s;
    s.speed = 115200;
    s.freq = 1000;
    s.decimals = 3;
    d.sensors = {s};
    return d;
}

// A device on a pseudo-terminal, opened without the opening's wait.
struct PtyDevice {
    sim::SimPtyHost host;
    tSettings settings;
    std::unique_ptr<tDevice> device;
    explicit PtyDevice(const sim::DeviceConfig& config, bool direct = false, bool speedUp = true)
        : host(config) {
        InstantSleeper sleeper;
        if (direct) settings.SetSettingByName(QStringLiteral("IgnoreCD"), QStringLiteral("1"));
        settings.SetSettingByName(QStringLiteral("DefCDCSpeed"), QStringLiteral("57600"));
        settings.SetSettingByName(QStringLiteral("CDCSpeedUp"),
                                  speedUp ? QStringLiteral("1") : QStringLiteral("0"));
        device = std::make_unique<tDevice>(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings,
                                           false);
        QString error;
        EXPECT_TRUE(device->Init(error)) << error.toStdString();
        tDeviceInfo info;
        EXPECT_TRUE(device->GetInfo(info, false));
    }
    tSerialPort* Port() { return dynamic_cast<tSerialPort*>(device->GetSerialLink()); }
    // A thread on this device's line with the given speed, as tDevice::Start would make it.
    std::unique_ptr<tMeasureThread> Thread(int speed, uint8_t mask = 1) {
        tMeasureThreadArgs args;
        args.DeviceType = DEVICE_TYPE_COM;
        args.Speed = speed;
        args.StartMask = mask;
        args.Link = device->GetSerialLink();
        return CreateMeasureThread(args);
    }
};

bool Ended(tMeasureThread& t) {
    return t.wait(20000);
}

}  // namespace

TEST(MeasureFTDI, HubAndDirectSensorStreamEndToEnd) {
    StandInFolder folder;
    RecordingPoster poster;
    const sim::Config config = Fixture();
    tSettings settings;
    {
        InstantSleeper sleeper;
        tDevice hub(QStringLiteral("4097"), DEVICE_TYPE_FTDI, &settings, false);
        QString error;
        ASSERT_TRUE(hub.Init(error)) << error.toStdString();
        ASSERT_TRUE(hub.IsHubMode());
        ASSERT_TRUE(hub.Start(0x0A));
        const std::vector<std::string> packets = Collect(hub, 30);
        hub.Stop();
        ASSERT_GE(packets.size(), 30u);
        ExpectSequence(packets, 128);
        std::map<int, std::string> ports = HubPorts(packets);
        EXPECT_EQ(ports.size(), 2u);
        ExpectSensorBytes(ports[1], config.devices[0].sensors[0]);
        ExpectSensorBytes(ports[3], config.devices[0].sensors[1]);
        // Packets taken out as they come: the first is announced, the rest find the queue drained.
        const std::vector<PostedMessage> posts = poster.Posts();
        EXPECT_GE(posts.size(), 1u);
        for (const PostedMessage& m : posts) {
            EXPECT_EQ(m.message, WM_LAB_PACKET_READY);
            EXPECT_EQ(m.wParam, 4097);
        }
    }
    InstantSleeper sleeper;
    tDevice sensor(QStringLiteral("4098"), DEVICE_TYPE_FTDI, &settings, false);
    QString error;
    ASSERT_TRUE(sensor.Init(error)) << error.toStdString();
    tDeviceInfo info;
    ASSERT_TRUE(sensor.GetInfo(info, false));
    ASSERT_EQ(sensor.GetSpeed(), 38400);
    ASSERT_TRUE(sensor.Start(1));
    const std::vector<std::string> packets = Collect(sensor, 12);
    EXPECT_EQ(folder.Line(4098)[6], 100u);      // one block per 100 ms period
    const size_t purged = folder.Purged(4098);  // by the speed switch; the stop purges again
    sensor.Stop();
    ASSERT_GE(packets.size(), 12u);
    ExpectSequence(packets, 403);
    ExpectSensorBytes(DirectStream(packets), config.devices[1].sensors[0], purged);
    EXPECT_EQ(folder.Line(4098)[6], 500u);  // the run's time-outs are undone
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, 2), 0);
}

TEST(MeasureFTDI, PacketsLeftInTheQueueAreAnnouncedOncePerTimerPeriod) {
    // The hub sends a packet every 10 ms. Nobody drains the queue for a while: the first packet is
    // announced, the next ones only as the announcement period comes round again; a drained queue
    // is announced with its next packet.
    StandInHub standIn;
    RecordingPoster& poster = standIn.poster;
    tDevice& hub = standIn.hub;
    ASSERT_TRUE(standIn.Init());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(hub.Start(0x0A));
    ASSERT_TRUE(WaitUntil([&] { return hub.GetPacketCount() >= 20; }));
    const auto waited = std::chrono::steady_clock::now() - started;
    const int queued = hub.GetPacketCount();
    const int announced = poster.Count(WM_LAB_PACKET_READY, 4097);
    EXPECT_GE(announced, 1);
    // However slowly the machine ran: one announcement at the start and at most one a period.
    const auto periods = waited / std::chrono::milliseconds(tMeasureThread::ANNOUNCE_AGAIN_MS);
    EXPECT_LE(announced, 1 + static_cast<int>(periods)) << queued << " packets queued";
    EXPECT_LT(announced, queued);
    Collect(hub, static_cast<size_t>(queued));
    // Drained once and then left alone, the queue is announced again.
    const int drained = poster.Count(WM_LAB_PACKET_READY, 4097);
    EXPECT_TRUE(WaitUntil([&] { return poster.Count(WM_LAB_PACKET_READY, 4097) > drained; }));
    hub.Stop();
    EXPECT_EQ(poster.Count(WM_LAB_PACKET_READY, 4097), static_cast<int>(poster.Posts().size()));
}

TEST(MeasureFTDI, AQueueDrainedAsThePacketTimerDrainsItAnnouncesNothing) {
    // The hub sends a packet every 10 ms; the queue is drained each time packets are there, as the
    // main window's packet timer drains it. Its packets then wake the main window for nothing: none is
    // announced while the drains follow each other within DRAINED_ON_TIMER_MS (a stretch of drains
    // the machine held up longer is tried again).
    StandInHub standIn;
    RecordingPoster& poster = standIn.poster;
    tDevice& hub = standIn.hub;
    ASSERT_TRUE(standIn.Init());
    ASSERT_TRUE(hub.Start(0x0A));
    using Clock = std::chrono::steady_clock;
    const auto bound = std::chrono::milliseconds(tMeasureThread::DRAINED_ON_TIMER_MS);
    // Drains every packet there; when the drain began.
    auto drain = [&] {
        const Clock::time_point began = Clock::now();
        for (tPacket p = hub.PopPacket(); p.Data; p = hub.PopPacket()) delete[] p.Data;
        return began;
    };
    auto next = [&] { return WaitUntil([&] { return hub.GetPacketCount() > 0; }); };
    bool kept = false;
    int before = 0, after = 0, taken = 0;
    for (int attempt = 0; attempt < 20 && !kept; ++attempt) {
        ASSERT_TRUE(next());
        Clock::time_point last = drain();
        // A packet queued after that drain: every announcement of the packets before it is counted.
        ASSERT_TRUE(next());
        before = poster.Count(WM_LAB_PACKET_READY, 4097);
        kept = true;
        for (taken = 0; taken < 20 && kept; ++taken) {
            const Clock::time_point began = drain();
            ASSERT_TRUE(next());
            // The packet that came now found this drain; those before it, the one before.
            kept = Clock::now() - last < bound;
            last = began;
        }
        after = poster.Count(WM_LAB_PACKET_READY, 4097);
    }
    hub.Stop();
    ASSERT_TRUE(kept) << "the drains were never held within " << bound.count() << " ms of each other";
    EXPECT_EQ(after - before, 0) << taken << " drains";
}

// A hub that sends 1.3 MB a second, within what a device link carries, while nobody routes its
// packets: the queue fills up to its bound with the oldest packets, in order, the thread stops reading
// and posts the overrun once, naming the device, and the stop returns.
TEST(MeasureFTDI, AQueueAtItsBoundEndsTheReadingWithAnOverrun) {
    StandInHub standIn(
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\npacket_size = 65536\n"
        "packet_ms = 50\n[sensor]\nport = 0\nfreq = 1000\n");
    RecordingPoster& poster = standIn.poster;
    tDevice& hub = standIn.hub;
    ASSERT_TRUE(standIn.Init());
    ASSERT_TRUE(hub.Start(1));
    ASSERT_TRUE(WaitUntil([&] { return poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_OVERRUN) > 0; }));
    EXPECT_TRUE(hub.Overran());
    std::vector<std::string> packets;
    int64_t held = 0;
    for (tPacket p = hub.PopPacket(); p.Data; p = hub.PopPacket()) {
        packets.emplace_back(reinterpret_cast<char*>(p.Data), p.Size);
        held += p.Size + tMeasureThread::PACKET_OVERHEAD;
        delete[] p.Data;
    }
    hub.Stop();
    EXPECT_LE(held, tMeasureThread::MAX_QUEUED_BYTES);
    EXPECT_GT(held, tMeasureThread::MAX_QUEUED_BYTES - 65536 - tMeasureThread::PACKET_OVERHEAD);
    ExpectSequence(packets, 65536);
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_OVERRUN), 1);
    for (const PostedMessage& m : poster.Posts()) {
        if (m.message == WM_LAB_RECEIVE_ERROR) {
            EXPECT_EQ(m.lParam, 4097);
        }
    }
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_DATA), 0);
}

// A hub that sends 6.5 MB a second, more than any device link carries, while its packets are routed
// as they come: the queue never fills, yet the reading ends with one overrun, naming the device, once
// the hub has sent its burst allowance beyond the rate; everything queued before it is routed in order.
TEST(MeasureFTDI, ADeviceSendingFasterThanAnyLinkIsStoppedWhileItsPacketsAreRouted) {
    StandInHub standIn(
        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 1\npacket_size = 65536\n"
        "packet_ms = 10\n[sensor]\nport = 0\nfreq = 1000\n");
    RecordingPoster& poster = standIn.poster;
    tDevice& hub = standIn.hub;
    ASSERT_TRUE(standIn.Init());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(hub.Start(1));
    std::vector<std::string> packets;
    int waitedMost = 0;
    auto route = [&] {
        waitedMost = std::max(waitedMost, hub.GetPacketCount());
        for (tPacket p = hub.PopPacket(); p.Data; p = hub.PopPacket()) {
            packets.emplace_back(reinterpret_cast<char*>(p.Data), p.Size);
            delete[] p.Data;
        }
        return poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_OVERRUN) > 0;
    };
    ASSERT_TRUE(WaitUntil(route, 60000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(hub.Overran());
    route();
    hub.Stop();
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_OVERRUN), 1);
    for (const PostedMessage& m : poster.Posts())
        if (m.message == WM_LAB_RECEIVE_ERROR) {
            EXPECT_EQ(m.lParam, 4097);
        }
    // The rate ended it, not the queue's bound.
    EXPECT_LT(waitedMost * int64_t{65536}, tMeasureThread::MAX_QUEUED_BYTES / 2);
    const int64_t sent = static_cast<int64_t>(packets.size()) * 65536;
    EXPECT_GT(sent, tMeasureThread::MAX_BURST_BYTES - 65536);
    EXPECT_LE(sent, tMeasureThread::MAX_BURST_BYTES + tMeasureThread::MAX_BYTES_PER_SECOND * seconds);
    ExpectSequence(packets, 65536);
}

TEST(MeasureFTDI, RequestsAndOneShotReadingsAreRefusedWhileMeasuring) {
    struct Case {
        const char* devId;
        std::string stop;  // the device's stop request: sent through, it would end the stream
    };
    const Case cases[] = {{"4097", "\xFF"}, {"4098", std::string("T\0", 2)}};
    StandInFolder folder;
    tSettings settings;
    for (const Case& c : cases) {
        RecordingPoster poster;
        InstantSleeper sleeper;
        tDevice d(QString::fromLatin1(c.devId), DEVICE_TYPE_FTDI, &settings, false);
        QString error;
        ASSERT_TRUE(d.Init(error)) << error.toStdString();
        tDeviceInfo info;
        ASSERT_TRUE(d.GetInfo(info, false)) << c.devId;
        ASSERT_TRUE(d.Start(1)) << c.devId;
        tPacket once;
        EXPECT_FALSE(d.MeasureOnce(0, once)) << c.devId;
        EXPECT_FALSE(d.SendRequest(reinterpret_cast<const uint8_t*>(c.stop.data()),
                                   static_cast<int>(c.stop.size()), true, 500, 0, nullptr))
            << c.devId;
        // The thread got its start reply and streams on.
        EXPECT_GE(Collect(d, 20).size(), 20u) << c.devId;
        EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_START), 0) << c.devId;
        d.Stop();
        ASSERT_TRUE(d.MeasureOnce(0, once)) << c.devId;
        delete[] once.Data;
    }
}

TEST(MeasureCOM, HubStreamsAndLogsItsPackets) {
    TestFolder folder;
    TestLog log(folder);
    RecordingPoster poster;
    PtyDevice pty(PtyHub());
    ASSERT_TRUE(pty.device->IsHubMode());
    ASSERT_TRUE(pty.device->Start(1));
    const std::vector<std::string> packets = Collect(*pty.device, 15);
    pty.device->Stop();
    ExpectSequence(packets, 200);
    ExpectSensorBytes(HubPorts(packets)[0], PtyHub().sensors[0]);
    EXPECT_EQ(poster.Count(WM_LAB_PACKET_READY, 0), static_cast<int>(poster.Posts().size()));
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("RECV START: PACKET_SIZE=200\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("RECV PACKET :size=200\r\nFE 00 F0 ")));
    EXPECT_FALSE(text.contains(QStringLiteral("transfer_size")));
}

TEST(MeasureCOM, DirectSensorWithAndWithoutTheSpeedSwitch) {
    RecordingPoster poster;
    {
        // The speed switch: the line runs at the sensor's speed while measuring.
        PtyDevice pty(PtyDirect(), true, true);
        ASSERT_FALSE(pty.device->IsHubMode());
        ASSERT_TRUE(pty.device->Start(1));
        const std::vector<std::string> packets = Collect(*pty.device, 5);
        tCommState state;
        ASSERT_TRUE(pty.Port()->GetCommState(state));
        EXPECT_EQ(state.BaudRate, 115200u);
        InstantSleeper sleeper;  // the stop's wait
        pty.device->Stop();
        ExpectSequence(packets, 1209);
        // The purge after the switch drops what the sensor sent before it, as many samples as came
        // before the thread got there (more on a busy machine): the packets may begin at any sample,
        // and from there on must hold every one, in order.
        const std::string got = DirectStream(packets);
        ASSERT_FALSE(got.empty());
        sim::SimSensor sensor(PtyDirect().sensors[0]);
        std::string stream;
        std::vector<size_t> starts;  // where each sample begins in stream
        size_t next = 0;             // the first start not yet compared
        bool found = false;
        for (uint64_t k = 0; !found && k < 1000000; ++k) {
            starts.push_back(stream.size());
            stream += sensor.Sample(k);
            for (; !found && next < starts.size() && starts[next] + got.size() <= stream.size(); ++next)
                found = stream.compare(starts[next], got.size(), got) == 0;
        }
        EXPECT_TRUE(found) << "the packets are not the sensor's stream from one of its samples on";
        ASSERT_TRUE(pty.Port()->GetCommState(state));
        EXPECT_EQ(state.BaudRate, 57600u);
    }
    // Without it (a negative speed) the line stays, and blocks are sized from the sensor's speed.
    PtyDevice pty(PtyDirect(), true, false);
    std::unique_ptr<tMeasureThread> thread = pty.Thread(-115200);
    const std::vector<std::string> packets = Collect(*thread, 5);
    thread->Stop();
    ExpectSequence(packets, 1209);
    ExpectSensorBytes(DirectStream(packets), PtyDirect().sensors[0]);
    tCommState state;
    ASSERT_TRUE(pty.Port()->GetCommState(state));
    EXPECT_EQ(state.BaudRate, 57600u);
    tCommTimeouts t{};
    ASSERT_TRUE(pty.Port()->GetTimeouts(t));
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 500u);
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, 2), 0);
}

TEST(MeasureCOM, StartWithoutTheSpeedSwitchKeepsTheLine) {
    RecordingPoster poster;
    PtyDevice pty(PtyDirect(), true, false);
    ASSERT_FALSE(pty.device->GetSpeedUp());
    ASSERT_TRUE(pty.device->Start(1));
    // Blocks are sized from the sensor's speed while the line stays at DefCDCSpeed.
    const std::vector<std::string> packets = Collect(*pty.device, 5);
    tCommState state;
    ASSERT_TRUE(pty.Port()->GetCommState(state));
    EXPECT_EQ(state.BaudRate, 57600u);
    InstantSleeper sleeper;
    pty.device->Stop();
    ExpectSequence(packets, 1209);
    ExpectSensorBytes(DirectStream(packets), PtyDirect().sensors[0]);
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_DATA), 0);
}

TEST(MeasureCOM, StartFailures) {
    struct Case {
        const char* name;
        sim::DeviceConfig config;
        bool direct;
        int speed;
        sim::Fault fault;
        uint32_t message;
        qintptr wParam;
        const char* logged;
    };
    sim::DeviceConfig absurd = PtyHub();
    absurd.packetSize = 100000;
    const Case cases[] = {
        {"garbage reply", PtyHub(), false, 0, sim::Fault::Garbage, WM_LAB_RECEIVE_ERROR, 1,
         "Invalid first response :"},
        {"absurd packet size", absurd, false, 0, sim::Fault::None, WM_LAB_RECEIVE_ERROR, 1,
         "Invalid first response :"},
        {"no reply", PtyHub(), false, 0, sim::Fault::Silent, WM_LAB_RECEIVE_ERROR, 1, "First read timeout :"},
        {"a link too slow for a frame", PtyDirect(), true, -100, sim::Fault::None, WM_LAB_RECEIVE_ERROR, 1,
         "Invalid first response :"},
        {"device gone", PtyHub(), false, 0, sim::Fault::Vanish, WM_LAB_SEND_ERROR, 0, nullptr},
    };
    for (const Case& c : cases) {
        TestFolder folder;
        TestLog log(folder);
        RecordingPoster poster;
        PtyDevice pty(c.config, c.direct);
        if (c.fault == sim::Fault::Vanish)
            pty.host.Vanish();
        else
            pty.host.SetFault(c.fault);
        std::unique_ptr<tMeasureThread> thread = pty.Thread(c.speed);
        ASSERT_TRUE(Ended(*thread)) << c.name;
        const std::vector<PostedMessage> posts = poster.Posts();
        ASSERT_EQ(posts.size(), 1u) << c.name;
        EXPECT_EQ(posts[0].message, c.message) << c.name;
        EXPECT_EQ(posts[0].wParam, c.wParam) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.Text().contains(QString::fromUtf8(c.logged))) << c.name;
        }
        EXPECT_EQ(thread->GetPacketCount(), 0);
    }
}

namespace {
// The device's own line, with every write call recorded and one of them failing on request.
class WatchedLink : public tSerialLink {
public:
    explicit WatchedLink(tSerialLink& line) : line_(line) {}
    bool GetTimeouts(tCommTimeouts& t) override { return line_.GetTimeouts(t); }
    bool SetTimeouts(const tCommTimeouts& t) override { return line_.SetTimeouts(t); }
    bool Write(const uint8_t* data, uint32_t count, uint32_t& written) override {
        writes.push_back(std::string(reinterpret_cast<const char*>(data), count));
        if (static_cast<int>(writes.size()) == failAt) {
            written = 0;
            return false;
        }
        return line_.Write(data, count, written);
    }
    bool Read(uint8_t* data, uint32_t count, uint32_t& read) override {
        return line_.Read(data, count, read);
    }
    bool Purge(uint32_t flags) override { return line_.Purge(flags); }
    bool SetLineSpeed(int baud) override { return line_.SetLineSpeed(baud); }

    std::vector<std::string> writes;
    int failAt = 0;

private:
    tSerialLink& line_;
};
}  // namespace

TEST(MeasureCOM, StartByBytes) {
    tAppParams::GetInstance().SetArguments({QStringLiteral("/start_by_bytes")});
    RecordingPoster poster;
    PtyDevice pty(PtyHub());
    for (int failAt : {0, 5}) {
        WatchedLink link(*pty.device->GetSerialLink());
        link.failAt = failAt;
        tMeasureThreadArgs args;
        args.DeviceType = DEVICE_TYPE_COM;
        args.StartMask = 1;
        args.Link = &link;
        std::unique_ptr<tMeasureThread> thread = CreateMeasureThread(args);
        if (failAt == 0) {
            EXPECT_FALSE(Collect(*thread, 1).empty());
            thread->Stop();
            // The empty command, then the start command one byte per call.
            const std::vector<std::string> expected = {
                std::string(1, '\0'), "S", "T", "A", "R", "T", " ", "1", "\r", "\n"};
            EXPECT_EQ(link.writes, expected);
            const uint8_t stop = 0xFF;
            uint32_t n = 0;
            pty.device->GetSerialLink()->Write(&stop, 1, n);
            pty.device->GetSerialLink()->Purge(ftdi::PURGE_RXCLEAR);
        } else {
            ASSERT_TRUE(Ended(*thread));
            EXPECT_EQ(link.writes.size(), 5u);  // stopped at the failing call
            EXPECT_EQ(poster.Count(WM_LAB_SEND_ERROR, 0), 1);
        }
    }
    tAppParams::GetInstance().SetArguments({});
}

TEST(MeasureCOM, AHubVanishingMidStream) {
    TestFolder folder;
    TestLog log(folder);
    RecordingPoster poster;
    PtyDevice pty(PtyHub());
    ASSERT_TRUE(pty.device->Start(1));
    EXPECT_FALSE(Collect(*pty.device, 3).empty());
    InstantSleeper sleeper;
    pty.host.Vanish();
    // Every failed hub packet is reported at once; the loop goes on until stopped.
    EXPECT_TRUE(WaitUntil([&] { return poster.Count(WM_LAB_RECEIVE_ERROR, 2) >= 2; }));
    pty.device->Stop();
    EXPECT_TRUE(log.Text().contains(QStringLiteral("RECV PACKET: ReadTimeout")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Invalid data recv :")));
}

namespace {
// The device's notification sink: hands notification bytes to the thread once it exists.
struct BLESink {
    std::mutex lock;
    tMeasureThread* thread = nullptr;
    static void Notify(void* context, const char* data, int length) {
        auto* sink = static_cast<BLESink*>(context);
        std::lock_guard guard(sink->lock);
        if (sink->thread) sink->thread->AppendBLEData(data, static_cast<unsigned>(length));
    }
};

struct BLEDevice {
    tBLELibrary* lib = tBLELibrary::GetInstance();
    void* handle = nullptr;
    BLESink sink;
    std::unique_ptr<tMeasureThread> thread;
    explicit BLEDevice(const char* devId) {
        EXPECT_TRUE(lib->IsLoaded());
        handle = lib->WCHBLEOpenDevice(devId, nullptr);
        EXPECT_NE(handle, nullptr);
        lib->WCHBLERegisterReadNotify(handle, 0xFFE0, 0xFFE1, &BLESink::Notify, &sink);
        tMeasureThreadArgs args;
        args.DeviceType = DEVICE_TYPE_BLE;
        args.Speed = 0xFFE0 << 16 | 0xFFE1;
        args.Handle = handle;
        std::lock_guard guard(sink.lock);  // no notification before the thread is known
        thread = CreateMeasureThread(args);
        sink.thread = thread.get();
    }
    ~BLEDevice() {
        thread->Stop();
        lib->WCHBLERegisterReadNotify(handle, 0xFFE0, 0xFFE1, nullptr, nullptr);
        lib->WCHBLECloseDevice(handle);
    }
};
}  // namespace

TEST(MeasureBLE, NotificationsStreamEndToEnd) {
    StandInFolder folder;
    RecordingPoster poster;
    tSettings settings;
    // The device's own route: its notification sink feeds the thread that Start made.
    tDevice ble(QStringLiteral("Stream\tSIM-Stream"), DEVICE_TYPE_BLE, &settings, false);
    {
        InstantSleeper sleeper;
        QString error;
        ASSERT_TRUE(ble.Init(error)) << error.toStdString();
    }
    ASSERT_TRUE(ble.Start(1));
    const std::vector<std::string> packets = Collect(ble, 4);
    {
        InstantSleeper sleeper;
        ble.Stop();
    }
    ExpectSequence(packets, 1209);
    ExpectSensorBytes(DirectStream(packets), Fixture().devices[2].sensors[0]);
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, 2), 0);
    EXPECT_EQ(poster.Count(WM_LAB_PACKET_READY, 0), static_cast<int>(poster.Posts().size()));
}

TEST(MeasureBLE, ThreeHundredSilentWindowsPostAReceiveError) {
    StandInFolder folder;
    TestLog log(folder.folder);
    RecordingPoster poster;
    GateSleeper sleeper;
    // The start reply comes within the first poll or two (real waits), and the sensor's one sample
    // fills the first block; each silent window then polls 7 times. The thread is held at the first
    // poll of blocks 300 to 303, when every block before has been counted.
    auto failedBlocks = [&] {
        return static_cast<int>(log.Text().count(QStringLiteral(" ReadTimeout\r\n")));
    };
    sleeper.RealWaits(21);
    sleeper.Open(2 + 7 * 299 + 1);
    BLEDevice ble("SIM-Quiet");
    std::vector<int> failures;
    for (int round = 1; round <= 4; ++round) {
        ASSERT_TRUE(sleeper.WaitHeld());
        const int failed = failedBlocks();
        failures.push_back(failed);
        EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, 2), std::max(0, failed - 299)) << failed;
        sleeper.Open(2 + 7 * (299 + round) + 1);
    }
    sleeper.Open(0);
    EXPECT_LE(failures.front(), 299);
    EXPECT_GE(failures.back(), 301);
    EXPECT_EQ(poster.Count(WM_LAB_PACKET_READY, 0), 1);
    EXPECT_TRUE(log.Text().contains(QStringLiteral("BLE Thread: STARTED")));
}

TEST(MeasureThread, EndsQuietlyWithoutItsLibraryOrTransport) {
    TestFolder folder;  // no driver libraries here
    TestLog log(folder);
    RecordingPoster poster;
    for (uint8_t type : {uint8_t{DEVICE_TYPE_FTDI}, uint8_t{DEVICE_TYPE_BLE}, uint8_t{7}}) {
        tMeasureThreadArgs args;
        args.DeviceType = type;
        args.Speed = 38400;
        std::unique_ptr<tMeasureThread> thread = CreateMeasureThread(args);
        EXPECT_TRUE(Ended(*thread));
        EXPECT_EQ(thread->PopPacket().Data, nullptr);
    }
    EXPECT_TRUE(poster.Posts().empty());
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(
        QStringLiteral("Поток измерений: Библиотека доступа через интерфейс FTDI не загружена!")));
    EXPECT_TRUE(text.contains(
        QStringLiteral("Поток измерений: Библиотека доступа через интерфейс BLE не загружена!")));
    EXPECT_TRUE(text.contains(QStringLiteral("tMeasureThread::Execute: неизвестный тип устройства")));
    tFTDILibrary::FreeInstance();
    tBLELibrary::FreeInstance();
}

TEST(MeasureThread, ReadBLETakesWhatCameAndLeavesTheRest) {
    InstantSleeper sleeper;
    tMeasureThreadArgs args;
    args.DeviceType = 7;  // the thread ends at once; the buffer stays usable
    std::unique_ptr<tMeasureThread> thread = CreateMeasureThread(args);
    ASSERT_TRUE(Ended(*thread));
    char out[8] = {};
    unsigned got = 99;
    EXPECT_FALSE(thread->ReadBLE(out, 4, 300, got));
    EXPECT_EQ(got, 0u);
    thread->AppendBLEData("abcdef", 6);
    EXPECT_TRUE(thread->ReadBLE(out, 4, 300, got));
    EXPECT_EQ(std::string(out, got), "abcd");
    EXPECT_TRUE(thread->ReadBLE(out, 4, 300, got));
    EXPECT_EQ(std::string(out, got), "ef");
}

// A request without reply data reaches a streaming sensor, attached directly or through a hub: the
// thread writes it between two reads, and the stream goes on with every sample in order. Requests
// that expect a reply are still refused while measuring.
TEST(MeasureCOM, ARequestWithoutReplyReachesAStreamingSensorAndNoSampleIsLost) {
    RecordingPoster poster;
    sim::DeviceConfig unit = PtyDirect();
    unit.sensors[0].model = "J449";
    PtyDevice pty(unit, true, false);
    ASSERT_TRUE(pty.device->Start(1));
    std::vector<std::string> packets = Collect(*pty.device, 3);
    QString reply = QStringLiteral("unchanged");
    EXPECT_TRUE(pty.device->SendSensorCommand(0, QStringLiteral("STOP"), reply, 0));
    EXPECT_EQ(reply, QString());
    EXPECT_FALSE(pty.device->SendSensorCommand(0, QStringLiteral("POWER=?"), reply, 39));
    for (const std::string& p : Collect(*pty.device, 3)) packets.push_back(p);
    InstantSleeper sleeper;
    pty.device->Stop();
    ExpectSequence(packets, 1209);
    ExpectSensorBytes(DirectStream(packets), unit.sensors[0]);
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_DATA), 0);
    // It went out while the sensor streamed: after the start, before the stop request (which the
    // host's thread may still be reading).
    std::vector<std::string> requests;
    EXPECT_TRUE(WaitUntil([&] {
        requests = pty.host.Requests();
        const auto stop = std::find(requests.begin(), requests.end(), "C 4 STOP");
        return std::find(stop, requests.end(), "T") != requests.end();
    }));
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "C 4 STOP"), 1);
    EXPECT_LT(std::find(requests.begin(), requests.end(), "S"),
              std::find(requests.begin(), requests.end(), "C 4 STOP"));
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "C 7 POWER=?"), 0);
    // After the stop the road is the ordinary one again.
    EXPECT_TRUE(pty.device->SendSensorCommand(0, QStringLiteral("POWER=?"), reply, 39));
    EXPECT_EQ(reply.trimmed(), QStringLiteral("50"));

    PtyDevice hub(PtyHub());
    ASSERT_TRUE(hub.device->Start(1));
    std::vector<std::string> hubPackets = Collect(*hub.device, 3);
    reply = QStringLiteral("unchanged");
    EXPECT_TRUE(hub.device->SendSensorCommand(0, QStringLiteral("STOP"), reply, 0));
    EXPECT_EQ(reply, QString());
    EXPECT_FALSE(hub.device->SendSensorCommand(0, QStringLiteral("POWER=?"), reply, 39));
    for (const std::string& p : Collect(*hub.device, 3)) hubPackets.push_back(p);
    hub.device->Stop();
    ExpectSequence(hubPackets, 200);
    ExpectSensorBytes(HubPorts(hubPackets)[0], PtyHub().sensors[0]);
    EXPECT_EQ(poster.Count(WM_LAB_RECEIVE_ERROR, RECEIVE_ERROR_DATA), 0);
    EXPECT_TRUE(WaitUntil([&] {
        requests = hub.host.Requests();
        const auto stop = std::find(requests.begin(), requests.end(), "CONNECT 0 4 STOP");
        return std::find(stop, requests.end(), "\xFF") != requests.end();
    }));
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "CONNECT 0 4 STOP"), 1);
    EXPECT_LT(std::find(requests.begin(), requests.end(), "START 1"),
              std::find(requests.begin(), requests.end(), "CONNECT 0 4 STOP"));
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "CONNECT 0 7 POWER=?"), 0);
}
