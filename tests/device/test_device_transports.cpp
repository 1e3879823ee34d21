// The device object end to end over its serial transports: COM over a pseudo-terminal served by the
// simulator, and FTDI through the stand-in driver library.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <QFile>

#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

#include "Device.h"
#include "DeviceTestSupport.h"
#include "Exceptions.h"
#include "FTDILibrary.h"
#include "MeasureThread.h"
#include "SerialPort.h"
#include "Settings.h"
#include "SimCoding.h"
#include "SimPtyHost.h"
#include "Sleeper.h"

namespace {

// Waits nothing and remembers what was asked.
class RecordingSleeper : public tSleeper {
public:
    // Registers itself as the sleeper devices wait through. Tests declare it ahead of their
    // devices, so locals die in reverse order and a device's destructor still finds it in place.
    RecordingSleeper() { SetDeviceSleeper(this); }
    ~RecordingSleeper() override { SetDeviceSleeper(nullptr); }
    void Sleep(int ms) override { waits.push_back(ms); }
    std::vector<int> waits;
};

// A hub with sensors on ports 0, 2 and 3. Port 1 is left out on purpose: the port list must report
// the gap as "NULL", and port 3, which has a state but no model, as "ERROR".
sim::DeviceConfig Hub() {
    sim::DeviceConfig d;
    d.name = "HUB4";
    d.serial = "00000100";
    sim::SensorConfig t;
    t.port = 0;
    t.model = "T045";
    t.caption = "Temperature";
    sim::SensorConfig v;
    v.port = 2;
    v.model = "V347";
    v.serial = "00000222";
    sim::SensorConfig e;
    e.port = 3;
    e.state = "ERROR";
    d.sensors = {t, v, e};
    return d;
}

// A single sensor without a hub. Its `ports = 0` is what GetPortCount(true) returns later, while
// GetPortCount(false) still counts the sensor itself as 1.
sim::DeviceConfig Direct() {
    sim::DeviceConfig d;
    d.hub = false;
    sim::SensorConfig s;
    s.model = "D012";
    s.speed = 115200;
    s.ports = 0;
    s.units = "mV";
    d.sensors = {s};
    return d;
}

std::string Str(const QString& s) {
    return s.toStdString();
}

// The host reads a request without reply in its own time.
std::vector<std::string> WaitForRequest(sim::SimPtyHost& host, const std::string& request) {
    // Polls up to 500 times at 10 ms, about 5 seconds. Just the newest request is compared, so the
    // awaited one must be the last thing sent. When time runs out the list is returned as it
    // stands, and the caller's own expectation fails with the real contents.
    for (int i = 0; i < 500; ++i) {
        std::vector<std::string> r = host.Requests();
        if (!r.empty() && r.back() == request) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return host.Requests();
}

QByteArray DeviceFile() {
    QFile f(TestData(QStringLiteral("sim/devices.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Walks one hub device through its whole life: opening, info, port list, sensor commands, a
// measurement, then loss of the line. The steps share one device and one request log in the host,
// so their order matters to the counts checked near the end.
TEST(DeviceCOM, HubOnAPseudoTerminal) {
    RecordingSleeper sleeper;
    sim::SimPtyHost host(Hub());
    tSettings settings;
    tDevice d(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false);
    // The port count is unknown until GetInfo has read it from the device; before that it is 0,
    // afterwards 4.
    EXPECT_EQ(d.GetPortCount(false), 0);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    EXPECT_TRUE(d.IsHubMode());  // a pseudo-terminal has no carrier detect
    // With default settings the opening asks for a single wait of 5000 ms. The recording sleeper
    // returns at once, so the test doesn't spend that time.
    EXPECT_EQ(sleeper.waits, std::vector<int>{5000});

    tDeviceInfo info;
    ASSERT_TRUE(d.GetInfo(info, true));
    EXPECT_EQ(Str(info.Name), "HUB4");
    EXPECT_EQ(info.PortCount, 4);
    EXPECT_EQ(d.GetPortCount(false), 4);
    EXPECT_EQ(Str(d.GetSerial()), "00000100");

    std::map<unsigned char, tInfo> ports;
    ASSERT_TRUE(d.GetList(info, ports));
    // The list has an entry for all four ports, occupied or not, so callers tell an empty port by
    // its name and not by a missing key.
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(Str(ports[0].Name), "T045");
    EXPECT_EQ(Str(ports[1].Name), "NULL");
    EXPECT_EQ(Str(ports[2].Serial), "00000222");
    EXPECT_EQ(Str(ports[3].Name), "ERROR");

    QString reply;
    ASSERT_TRUE(d.SendSensorCommand(0, QStringLiteral("MIN_FREQ=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(Str(reply), "1000");
    ASSERT_TRUE(d.SendSensorCommand(0, QStringLiteral("CAPTION=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(Str(reply), "Temperature");
    // Even with CMD_REPLY_NONE a hub fills the reply: it holds the answer to connecting the port.
    // It is trimmed here because that answer carries surrounding white space, unlike the values
    // returned for CMD_REPLY_TEXT.
    ASSERT_TRUE(d.SendSensorCommand(2, QStringLiteral("FREQ=5000"), reply, CMD_REPLY_NONE));
    EXPECT_EQ(Str(reply.trimmed()), "CONNECT: Ok.");
    ASSERT_TRUE(d.SendSensorCommand(2, QStringLiteral("FREQ=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(Str(reply), "5000");
    // Port 1 has no sensor, so connecting fails, the command returns false, and the reply holds
    // the hub's refusal instead of a value.
    EXPECT_FALSE(d.SendSensorCommand(1, QStringLiteral("FREQ=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(Str(reply.trimmed()), "CONNECT: Error");
    EXPECT_TRUE(d.SetFreq(0, 20000));
    EXPECT_TRUE(d.Reset());
    // On a hub Test returns an empty text; on a direct sensor the same call throws, as the next
    // test shows.
    EXPECT_EQ(Str(d.Test()), "");
    EXPECT_TRUE(d.WriteFirmwareBlock(0, QStringLiteral("0102"), reply));
    d.SetSerialNumber(QStringLiteral("42"));

    // A measurement starts its thread; stopping ends it and stops the device.
    EXPECT_TRUE(d.Start(0x05));
    EXPECT_TRUE(d.IsRunning());
    d.Stop();
    EXPECT_FALSE(d.IsRunning());
    EXPECT_EQ(d.GetPacketCount(), 0);
    // Popping from an empty queue neither blocks nor throws; it yields a packet whose Size is 0,
    // which is how a caller recognises that nothing was waiting.
    EXPECT_EQ(d.PopPacket().Size, 0);
    EXPECT_EQ(sleeper.waits.back(), 300);
    // The stop byte 0xFF gets no reply, so Stop can return before the host has read it. Waiting
    // for it first also guarantees that the copy examined below holds all earlier requests; a copy
    // taken sooner could make the count come up short.
    const std::vector<std::string> requests = WaitForRequest(host, "\xFF");
    EXPECT_EQ(requests.back(), "\xFF");
    EXPECT_NE(std::find(requests.begin(), requests.end(), "START 5"), requests.end());
    // The count runs from the opening of the device, so adding or removing a call above that sends
    // a request changes the expected number.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), std::string()),
              16);  // one empty command per request, and the measurement's
    // The serial number is padded with zeros to eight digits before it is sent: "42" becomes
    // "00000042".
    EXPECT_NE(std::find(requests.begin(), requests.end(), "N 00000042"), requests.end());

    // A device that vanishes fails its requests and closes cleanly.
    host.Vanish();
    EXPECT_FALSE(d.GetInfo(info, true));
    EXPECT_TRUE(d.GetInfoName().isEmpty());
    d.Cleanup();
    // A second Cleanup must do no harm, because the destructor runs it once more after an explicit
    // call.
    d.Cleanup();
}

// Reaches direct-sensor mode in two ways on the same port: first through a forced carrier-detect
// signal, then through the IgnoreCD setting with the signal gone. The first device lives in its
// own block so that the port is closed before the second one opens it.
TEST(DeviceCOM, DirectSensorByCarrierDetectOrSetting) {
    RecordingSleeper sleeper;
    sim::SimPtyHost host(Direct());
    tSettings settings;
    settings.SetSettingByName(QStringLiteral("DefCDCSpeed"), QStringLiteral("57600"));
    settings.SetSettingByName(QStringLiteral("CDCSpeedUp"), QStringLiteral("0"));
    // A leading "$" marks hexadecimal, so "$10" is 16. That value replaces the 5000 ms opening
    // wait and shows up as the one recorded wait of 16.
    settings.SetSettingByName(QStringLiteral("Timeout"), QStringLiteral("$10"));
    // The forced status is kept per port path and must be set before Init, which reads it to
    // choose between hub and direct sensor.
    tSerialPort::SetTestModemStatus(QString::fromStdString(host.SlavePath()), ftdi::MS_RLSD_ON);
    {
        tDevice d(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false);
        QString error;
        ASSERT_TRUE(d.Init(error)) << Str(error);
        EXPECT_FALSE(d.IsHubMode());
        EXPECT_EQ(d.GetBaud(), 57600);
        EXPECT_FALSE(d.GetSpeedUp());
        EXPECT_EQ(sleeper.waits, std::vector<int>{16});
        tDeviceInfo info;
        ASSERT_TRUE(d.GetInfo(info, true));
        EXPECT_EQ(Str(info.Name), "D012");
        EXPECT_EQ(d.GetPortCount(false), 1);
        EXPECT_EQ(d.GetPortCount(true), 0);
        EXPECT_EQ(d.GetSpeed(), 115200);
        std::map<unsigned char, tInfo> ports;
        ASSERT_TRUE(d.GetList(info, ports));
        EXPECT_EQ(Str(ports[0].Name), "D012");
        QString reply;
        ASSERT_TRUE(d.SendSensorCommand(0, QStringLiteral("UNITS=?"), reply, CMD_REPLY_TEXT));
        EXPECT_EQ(Str(reply), "mV");
        ASSERT_TRUE(d.SendSensorCommand(0, QStringLiteral("FREQ=2000"), reply, CMD_REPLY_NONE));
        // The reply still held "mV" from the previous command, so an empty text shows that the
        // call clears it. There is no port to connect on a direct sensor, hence no connection
        // answer as on the hub.
        EXPECT_TRUE(reply.isEmpty());
        EXPECT_TRUE(d.SetFreq(0, 3000));
        EXPECT_TRUE(d.Reset());
        EXPECT_THROW(d.Test(), Exception);
        d.Stop();
        // A direct sensor is stopped by the request "T", where a hub gets the byte 0xFF.
        EXPECT_EQ(WaitForRequest(host, "T").back(), "T");
    }
    // Passing -1 withdraws the forced status, so the port reports its own modem lines again.
    tSerialPort::SetTestModemStatus(QString::fromStdString(host.SlavePath()), -1);

    // Without carrier detect the same port is a hub, unless IgnoreCD says otherwise.
    settings.SetSettingByName(QStringLiteral("IgnoreCD"), QStringLiteral("1"));
    tDevice d(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    EXPECT_FALSE(d.IsHubMode());
    tDeviceInfo info;
    EXPECT_TRUE(d.GetInfo(info, false));
}

TEST(DeviceCOM, OpeningErrors) {
    RecordingSleeper sleeper;
    tSettings settings;
    {
        // The device id is a bare name; the error must show the full path that was tried, with
        // "/dev/" in front.
        tDevice d(QStringLiteral("ttyTarvelNone"), DEVICE_TYPE_COM, &settings, false);
        QString error;
        EXPECT_FALSE(d.Init(error));
        EXPECT_EQ(error, OpenRefused(QStringLiteral("/dev/ttyTarvelNone"),
                                     QString::fromLocal8Bit(strerror(ENOENT))));
        EXPECT_TRUE(error.startsWith(
            QStringLiteral("Невозможно открыть устройство '/dev/ttyTarvelNone'.\r\nСистема сообщает: ")));
    }
    sim::SimPtyHost host(Hub());
    // A port is opened exclusively: while this object holds it, a second opening is refused with
    // EBUSY even within the same process.
    tSerialPort holder;
    ASSERT_TRUE(holder.Open(QString::fromStdString(host.SlavePath())));
    {
        tDevice d(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false);
        QString error;
        EXPECT_FALSE(d.Init(error));
        EXPECT_EQ(error, OpenRefused(QString::fromStdString(host.SlavePath()),
                                     QString::fromLocal8Bit(strerror(EBUSY))));
    }
    // Type 7 matches no transport. Init turns that into a false result with a reason, whereas
    // SendRequest lets the exception out to its caller.
    tDevice odd(QStringLiteral("1"), 7, &settings, false);
    QString error;
    EXPECT_FALSE(odd.Init(error));
    EXPECT_EQ(error, QStringLiteral("tDevice::Init: неизвестный тип устройства"));
    uint8_t b = 0;
    EXPECT_THROW(odd.SendRequest(&b, 1, false, 10, 0, nullptr), Exception);
    // The destructor's Cleanup raises for the unknown type; nothing leaves the destructor.
}

namespace {
// Fails the opening's wait with whatever the test throws.
class ThrowingSleeper : public tSleeper {
public:
    explicit ThrowingSleeper(std::function<void()> raise) : raise_(std::move(raise)) {
        SetDeviceSleeper(this);
    }
    ~ThrowingSleeper() override { SetDeviceSleeper(nullptr); }
    // The throw happens in the middle of Init, when the port is already open, so it exercises the
    // path that has to close the port again.
    void Sleep(int) override { raise_(); }

private:
    std::function<void()> raise_;
};
}  // namespace

// Init must not let a foreign exception escape. For a standard exception the reason is its what()
// text; a thrown int has none, so a fixed text naming the method takes its place.
TEST(DeviceCOM, ForeignExceptionsWhileOpeningBecomeTheReason) {
    struct Case {
        std::function<void()> raise;
        const char* error;
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, "std::bad_alloc"},
        {[] { throw std::runtime_error("line noise"); }, "line noise"},
        {[] { throw 42; }, "tDevice::Init: unknown exception"},
    };
    sim::SimPtyHost host(Hub());
    tSettings settings;
    for (const Case& c : cases) {
        ThrowingSleeper sleeper(c.raise);
        tDevice d(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false);
        QString error;
        // Starts as true so that the false checked below can come from nothing but Init's result.
        bool opened = true;
        EXPECT_NO_THROW(opened = d.Init(error)) << c.error;
        EXPECT_FALSE(opened) << c.error;
        EXPECT_EQ(Str(error), c.error);
        // Closed again: the port is free for another.
        tSerialPort other;
        // The failed device is still alive here, so its destructor hasn't run. Since ports are
        // exclusive, this opening succeeds only if Init itself closed the port.
        EXPECT_TRUE(other.Open(QString::fromStdString(host.SlavePath()))) << c.error;
    }
}

namespace {
// A thread object that never ran: what QThread::start leaves when the system refuses the thread.
class RefusedThread : public tMeasureThread {
public:
    RefusedThread() = default;
};

// A device whose measurement thread comes from the test.
class ThreadSeamDevice : public tDevice {
public:
    using tDevice::tDevice;
    // Must be set before Start: calling an empty std::function throws std::bad_function_call. The
    // thread it returns passes into the device's ownership.
    std::function<std::unique_ptr<tMeasureThread>()> make;

protected:
    std::unique_ptr<tMeasureThread> NewMeasureThread(const tMeasureThreadArgs&) override { return make(); }
};
}  // namespace

TEST(DeviceCOM, AMeasurementThreadThatCannotBeMadeStartsNothing) {
    struct Case {
        std::function<std::unique_ptr<tMeasureThread>()> make;
        const char* logged;
    };
    // Covers both kinds of failure: a thread object that is returned but isn't running, which
    // Start has to notice by itself, and exceptions thrown while making it. The library's own
    // Exception is logged with its bare text; the others get the "tDevice::Start: " prefix.
    const Case cases[] = {
        {[] { return std::make_unique<RefusedThread>(); },
         "tDevice::Start: the measurement thread could not be started"},
        {[]() -> std::unique_ptr<tMeasureThread> { throw std::bad_alloc(); },
         "tDevice::Start: std::bad_alloc"},
        {[]() -> std::unique_ptr<tMeasureThread> { throw 42; }, "tDevice::Start: unknown exception"},
        {[]() -> std::unique_ptr<tMeasureThread> { throw Exception(QStringLiteral("no stop event")); },
         "no stop event"},
    };
    TestFolder folder;
    TestLog log(folder);
    RecordingSleeper sleeper;
    sim::SimPtyHost host(Hub());
    tSettings settings;
    // One device serves all the cases, so a failed Start must leave it fit for the next attempt.
    ThreadSeamDevice d(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    for (const Case& c : cases) {
        d.make = c.make;
        bool started = true;
        EXPECT_NO_THROW(started = d.Start(1)) << c.logged;
        EXPECT_FALSE(started) << c.logged;
        EXPECT_FALSE(d.IsRunning()) << c.logged;
        // No measurement holds the link: requests still go through.
        tDeviceInfo info;
        EXPECT_TRUE(d.GetInfo(info, false)) << c.logged;
        // The log is shared by all cases, so the text is searched for within it and not compared
        // as a whole.
        EXPECT_TRUE(log.Text().contains(QString::fromUtf8(c.logged))) << c.logged;
    }
}

TEST(DeviceObject, DisplayNamesAndTheTransportsStillToCome) {
    tDevice bt(QStringLiteral("12"), DEVICE_TYPE_COM, nullptr, true);
    EXPECT_EQ(bt.GetDisplayName(), QStringLiteral("BT-12"));
    tDevice com(QStringLiteral("ttyACM0"), DEVICE_TYPE_COM, nullptr, false);
    EXPECT_EQ(com.GetDisplayName(), QStringLiteral("ttyACM0"));
    // A BLE id may hold a name and a further part separated by a tab. The part before the tab is
    // displayed; without a tab the whole id is.
    tDevice ble(QStringLiteral("Sensor-L047\tSIM-1"), DEVICE_TYPE_BLE, nullptr, false);
    EXPECT_EQ(ble.GetDisplayName(), QStringLiteral("Sensor-L047"));
    tDevice bleNoTab(QStringLiteral("Sensor-L047"), DEVICE_TYPE_BLE, nullptr, false);
    EXPECT_EQ(bleNoTab.GetDisplayName(), QStringLiteral("Sensor-L047"));
    EXPECT_TRUE(bleNoTab.IsHubMode());
    QString error;
    EXPECT_FALSE(bleNoTab.Init(error));
    EXPECT_FALSE(error.isEmpty());

    // Each opening of a HID device takes the next number.
    tDevice h1(QStringLiteral("/dev/hidraw9"), DEVICE_TYPE_HID, nullptr, false);
    tDevice h2(QStringLiteral("/dev/hidraw9"), DEVICE_TYPE_HID, nullptr, false);
    // The results are ignored because the number is taken whether or not the opening succeeds.
    h1.Init(error);
    h2.Init(error);
    // Skips the three letters "HID" to get the number. Other openings in the same process may
    // already have advanced the counter, so the test compares neighbours, for example HID1 and
    // HID2, and not fixed values.
    const int n = h1.GetDisplayName().mid(3).toInt();
    EXPECT_GE(n, 1);
    EXPECT_EQ(h2.GetDisplayName(), QStringLiteral("HID%1").arg(n + 1));

    // Without a settings object the caller's default is returned, which is why devices may be
    // built with a null settings pointer.
    EXPECT_EQ(tDevice::ReadSetting(nullptr, QStringLiteral("X"), 7), 7);
    tSettings s;
    s.SetSettingByName(QStringLiteral("A"), QStringLiteral("0xFFE0"));
    s.SetSettingByName(QStringLiteral("B"), QStringLiteral("$1F"));
    s.SetSettingByName(QStringLiteral("C"), QStringLiteral("12x"));
    s.SetSettingByName(QStringLiteral("D"), QStringLiteral("010"));
    // Both "0x" and "$" mean hexadecimal: "$1F" is 1*16 + 15 = 31. Text that isn't wholly a
    // number, such as "12x", yields the default, and a leading zero doesn't mean octal, so "010"
    // is 10 and not 8.
    EXPECT_EQ(tDevice::ReadSetting(&s, QStringLiteral("A"), 0), 0xFFE0);
    EXPECT_EQ(tDevice::ReadSetting(&s, QStringLiteral("B"), 0), 31);
    EXPECT_EQ(tDevice::ReadSetting(&s, QStringLiteral("C"), 5), 5);
    EXPECT_EQ(tDevice::ReadSetting(&s, QStringLiteral("D"), 0), 10);
}

namespace {
struct FTDIFolder {
    TestFolder folder;
    // The device list and the library must both be in the folder before the first GetInstance,
    // which is when the library gets loaded.
    FTDIFolder() {
        folder.Write(QStringLiteral("tarvel-sim.txt"), DeviceFile());
        EXPECT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_FTDI), QStringLiteral("libftd2xx.so")));
    }
    // The destructor's body runs before its members are destroyed, so the library is released
    // while the folder it was loaded from still exists. It also keeps this instance from reaching
    // the next test.
    ~FTDIFolder() { tFTDILibrary::FreeInstance(); }
    // The state of one device's line as a list. The checks use index 0 for the baud rate, 1 for
    // RTS, 2 for break, 3 for the latency, 4 for the input size and 7 for whether it is open.
    std::vector<uint32_t> Line(uint32_t location) { return StandInLineState(folder, location); }
};
}  // namespace

TEST(DeviceFTDI, HubAndDirectSensorThroughTheDriverLibrary) {
    RecordingSleeper sleeper;
    FTDIFolder ftdiFolder;
    tSettings settings;
    settings.SetSettingByName(QStringLiteral("DefCDCSpeed"), QStringLiteral("57600"));
    // 258 doesn't fit in one byte; cut down to its low byte it would become 2. The expected 16
    // therefore shows that the value is rejected and not truncated.
    settings.SetSettingByName(QStringLiteral("Latency"), QStringLiteral("258"));
    settings.SetSettingByName(QStringLiteral("InSize"), QStringLiteral("8192"));
    ASSERT_TRUE(tFTDILibrary::GetInstance()->IsLoaded());
    {
        tDevice hub(QStringLiteral("4097"), DEVICE_TYPE_FTDI, &settings, false);
        QString error;
        ASSERT_TRUE(hub.Init(error)) << Str(error);
        EXPECT_TRUE(hub.IsHubMode());
        // A latency past what the driver's one-byte timer holds gives way to its default, 16 ms.
        EXPECT_EQ(ftdiFolder.Line(4097), (std::vector<uint32_t>{921600, 1, 0, 16, 8192, 4096, 500, 1}));
        tDeviceInfo info;
        ASSERT_TRUE(hub.GetInfo(info, true));
        std::map<unsigned char, tInfo> ports;
        ASSERT_TRUE(hub.GetList(info, ports));
        EXPECT_EQ(Str(ports[0].Name), "T045");
        EXPECT_EQ(Str(ports[1].Name), "ERROR");
        EXPECT_EQ(Str(ports[2].Name), "V347");
        EXPECT_EQ(Str(ports[3].Name), "NULL");
        QString reply;
        ASSERT_TRUE(hub.SendSensorCommand(0, QStringLiteral("CAPTION=?"), reply, CMD_REPLY_TEXT));
        EXPECT_EQ(reply, QStringLiteral("Температура"));
        ASSERT_TRUE(hub.SendSensorCommand(0, QStringLiteral("NOISE=?"), reply, CMD_REPLY_TEXT));
        EXPECT_EQ(Str(reply), "3");

        // One packet without a measurement thread.
        tPacket packet;
        // MeasureOnce hands over the buffer in packet.Data, and the caller must release it with
        // delete[].
        ASSERT_TRUE(hub.MeasureOnce(2, packet));
        ASSERT_EQ(packet.Size, 256);
        EXPECT_EQ(packet.Data[0], 0xFE);
        // The third byte carries the port on top of 0xF0: port 2 gives 0xF2 here, and port 0 gives
        // 0xF0 for the direct sensor below.
        EXPECT_EQ(packet.Data[2], 0xF2);
        EXPECT_EQ(packet.Data[255], 0xFF);
        delete[] packet.Data;
        hub.Stop();
    }
    // Closing clears RTS, sets break and closes.
    EXPECT_EQ(ftdiFolder.Line(4097)[1], 0u);
    EXPECT_EQ(ftdiFolder.Line(4097)[2], 1u);
    EXPECT_EQ(ftdiFolder.Line(4097)[7], 0u);

    tDevice sensor(QStringLiteral("4098"), DEVICE_TYPE_FTDI, &settings, false);
    QString error;
    ASSERT_TRUE(sensor.Init(error)) << Str(error);
    EXPECT_FALSE(sensor.IsHubMode());
    EXPECT_EQ(ftdiFolder.Line(4098)[0], 38400u);  // whatever DefCDCSpeed says
    tDeviceInfo info;
    ASSERT_TRUE(sensor.GetInfo(info, true));
    EXPECT_EQ(Str(info.Name), "D012");
    EXPECT_EQ(sensor.GetPortCount(true), 2);
    QString reply;
    ASSERT_TRUE(sensor.SendSensorCommand(0, QStringLiteral("MAX_FREQ=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(Str(reply), "1000000");
    // One reading of a direct sensor: a block of its speed's size, framed as a measured packet,
    // after which the line is back at 38400 baud.
    tPacket packet;
    ASSERT_TRUE(sensor.MeasureOnce(0, packet));
    // Three leading bytes, data at indices 3 to 1206, which is 1204 bytes, and the two closing
    // bytes 0xF7 and 0xFF add up to 1209.
    ASSERT_EQ(packet.Size, 1209);
    EXPECT_EQ(packet.Data[0], 0xFE);
    EXPECT_EQ(packet.Data[2], 0xF0);
    EXPECT_EQ(packet.Data[3] & 0x0C, 0x0C);  // state bytes of the digital coding
    EXPECT_EQ(packet.Data[1207], 0xF7);
    EXPECT_EQ(packet.Data[1208], 0xFF);
    delete[] packet.Data;
    EXPECT_EQ(ftdiFolder.Line(4098)[0], 38400u);
    sensor.Stop();
    EXPECT_EQ(ftdiFolder.Line(4098)[0], 38400u);

    tDevice missing(QStringLiteral("9999"), DEVICE_TYPE_FTDI, &settings, false);
    EXPECT_FALSE(missing.Init(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Невозможно открыть устройство '9999'.")));
}

// Pins the exact sequence of driver calls, split at the moment Init returns. A change in the order
// of opening, stopping or closing shows up here even if the final line state is the same.
TEST(DeviceFTDI, DriverCallsInTheirOrderFromOpeningToClosing) {
    struct Case {
        const char* devId;
        std::vector<std::string> opening;
        std::vector<std::string> stopAndClose;
    };
    // RTS is raised by EscapeCommFunction:3 and cleared by 4 at closing. The modem status is read
    // before SetCommState, whose baud rate differs between hub and direct sensor.
    const std::vector<std::string> head = {"FT_W32_CreateFile", "FT_W32_EscapeCommFunction:3",
                                           "FT_W32_ClearCommBreak", "FT_W32_GetCommModemStatus",
                                           "FT_W32_GetCommState"};
    const std::vector<std::string> tail = {"FT_SetLatencyTimer:16", "FT_SetUSBParameters:4096",
                                           "FT_W32_SetCommTimeouts:500", "FT_W32_PurgeComm:12"};
    // The two openings differ in one call, the baud rate, so each list is the five calls of the
    // head, that call and the four of the tail: ten in all.
    auto opening = [&](const char* setState) {
        std::vector<std::string> v = head;
        v.push_back(setState);
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    };
    const Case cases[] = {
        // The hub's stop byte follows an empty command; the drain aborts and clears both directions.
        {"4097",
         opening("FT_W32_SetCommState:921600"),
         {"FT_W32_GetCommTimeouts", "FT_W32_SetCommTimeouts:500", "FT_W32_WriteFile:1", "FT_W32_ReadFile:39",
          "FT_W32_PurgeComm:12", "FT_W32_WriteFile:1", "FT_W32_PurgeComm:15", "FT_W32_EscapeCommFunction:4",
          "FT_W32_SetCommBreak", "FT_W32_CloseHandle"}},
        // A direct sensor's line goes back to 38400 baud before the drain.
        {"4098",
         opening("FT_W32_SetCommState:38400"),
         {"FT_W32_GetCommTimeouts", "FT_W32_PurgeComm:12", "FT_W32_WriteFile:2", "FT_W32_GetCommState",
          "FT_W32_SetCommState:38400", "FT_W32_PurgeComm:15", "FT_W32_EscapeCommFunction:4",
          "FT_W32_SetCommBreak", "FT_W32_CloseHandle"}},
    };
    RecordingSleeper sleeper;
    FTDIFolder ftdiFolder;
    for (const Case& c : cases) {
        const uint32_t location = QString::fromLatin1(c.devId).toUInt();
        {
            // Null settings put the defaults in force: latency 16, USB size 4096 and time-out 500,
            // as listed in the tail.
            tDevice d(QString::fromLatin1(c.devId), DEVICE_TYPE_FTDI, nullptr, false);
            QString error;
            ASSERT_TRUE(d.Init(error)) << Str(error);
            // Compared while the device is still open and before Stop, so the record holds nothing
            // but the opening.
            EXPECT_EQ(StandInCalls(ftdiFolder.folder, location), c.opening) << c.devId;
            d.Stop();
        }
        std::vector<std::string> calls = StandInCalls(ftdiFolder.folder, location);
        // Drops the opening already checked. The minimum matters when fewer calls were recorded
        // than expected: erasing past the end would be undefined behaviour, whereas now the
        // comparison below simply fails.
        calls.erase(calls.begin(), calls.begin() + std::min(calls.size(), c.opening.size()));
        EXPECT_EQ(calls, c.stopAndClose) << c.devId;
    }
}

TEST(DeviceFTDI, OpeningErrorsCarryTheDriversStatus) {
    RecordingSleeper sleeper;
    FTDIFolder ftdiFolder;
    tSettings settings;
    // Stays open throughout the loop, which is what makes the second opening of 4097 fail as
    // occupied; 9999 fails because there is no such device.
    tDevice holder(QStringLiteral("4097"), DEVICE_TYPE_FTDI, &settings, false);
    QString error;
    ASSERT_TRUE(holder.Init(error)) << Str(error);
    const std::pair<const char*, const char*> cases[] = {
        {"9999", "FT_DEVICE_NOT_FOUND: устройство не найдено"},
        {"4097", "FT_DEVICE_NOT_OPENED: устройство не открыто (занято или недоступно)"},
    };
    for (const auto& [devId, reason] : cases) {
        tDevice d(QString::fromLatin1(devId), DEVICE_TYPE_FTDI, &settings, false);
        EXPECT_FALSE(d.Init(error)) << devId;
        EXPECT_EQ(Str(error), Str(OpenRefused(QString::fromLatin1(devId), QString::fromUtf8(reason))));
    }
}

// Nothing is put into this folder, so the driver library can't be loaded. The missing library
// surfaces in three ways: Init returns false with a reason, SendRequest returns false and logs the
// same text, and MeasureOnce throws.
TEST(DeviceFTDI, WithoutTheLibrary) {
    TestFolder folder;
    TestLog log(folder);
    tSettings settings;
    tDevice d(QStringLiteral("4097"), DEVICE_TYPE_FTDI, &settings, false);
    QString error;
    EXPECT_FALSE(d.Init(error));
    EXPECT_EQ(error, QStringLiteral("??? Библиотека доступа через интерфейс FTDI не загружена!"));
    uint8_t b = 0;
    EXPECT_FALSE(d.SendRequest(&b, 1, true, 10, 0, nullptr));
    EXPECT_TRUE(
        log.Text().contains(QStringLiteral("??? Библиотека доступа через интерфейс FTDI не загружена!")));
    tPacket p;
    EXPECT_THROW(d.MeasureOnce(0, p), Exception);
    tFTDILibrary::FreeInstance();
}

TEST(SerialPort, TotalReadTimeOutAndAVanishedLine) {
    sim::SimPtyHost host(Hub());
    tSerialPort port;
    ASSERT_TRUE(port.Open(QString::fromStdString(host.SlavePath())));
    tCommState state;
    state.BaudRate = 921600;
    ASSERT_TRUE(port.SetCommState(state));
    ASSERT_TRUE(port.GetCommState(state));
    EXPECT_EQ(state.BaudRate, 921600u);
    // Starts at a value other than the expected 0, so the check proves that the call wrote it; the
    // 99 in the byte count below serves the same end.
    uint32_t status = 1;
    ASSERT_TRUE(port.GetModemStatus(status));
    EXPECT_EQ(status, 0u);  // a pseudo-terminal reports no modem lines
    // The third field is the total time for a read, 20 ms here, kept short because this read is
    // meant to run out.
    ASSERT_TRUE(port.SetTimeouts(tCommTimeouts{0, 0, 20, 0, 500}));
    uint8_t buffer[64];
    uint32_t n = 99;
    // Running out of time is not a failure: the read returns true with a count of 0, so callers
    // have to check the count as well as the result.
    EXPECT_TRUE(port.Read(buffer, 10, n));  // nothing comes: the read ends at its time-out
    EXPECT_EQ(n, 0u);
    const uint8_t info[] = {'I', 'N', 'F', 'O', 0};
    ASSERT_TRUE(port.Write(info, 5, n));
    EXPECT_EQ(n, 5u);
    // Raised to 5000 ms so that the simulator has ample time to answer; the following read needs
    // all 39 bytes of the reply.
    ASSERT_TRUE(port.SetTimeouts(tCommTimeouts{0, 0, 5000, 0, 500}));
    ASSERT_TRUE(port.Read(buffer, 39, n));
    EXPECT_EQ(n, 39u);
    host.Vanish();
    // A lost line is told apart from silence: the read returns false and leaves an error text,
    // where a mere time-out returned true.
    EXPECT_FALSE(port.Read(buffer, 39, n));
    EXPECT_FALSE(port.LastError().isEmpty());
}
