// The USB HID transport end to end: tDevice over the hidraw back end, with simulated HID devices put
// behind the back end's seam; and the report descriptor parser on descriptors shaped like real ones.
#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "Device.h"
#include "DeviceTestSupport.h"
#include "HidBackend.h"
#include "HidDescriptor.h"
#include "HidRaw.h"
#include "MeasureTestSupport.h"
#include "Settings.h"
#include "SimHidHost.h"
#include "Sleeper.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Stands in for the device code's real waits: Sleep notes the time asked for and returns at once.
// Tests can then check which pauses were requested, or hang a wait of their own on onSleep.
class RecordingSleeper : public tSleeper {
public:
    RecordingSleeper() { SetDeviceSleeper(this); }
    // Takes the registration back, since the device code would otherwise keep a pointer to a
    // destroyed object. It does not ask whose registration it clears, so two of these must not be
    // alive together.
    ~RecordingSleeper() override { SetDeviceSleeper(nullptr); }
    void Sleep(int ms) override {
        // Recorded before the hook runs, so the hook finds its own pause as the last entry.
        waits.push_back(ms);
        if (onSleep) onSleep(ms);
    }
    std::vector<int> waits;
    // Runs inside the pause, on the thread that asked for it, and holds that thread until it
    // returns. An empty function is skipped.
    std::function<void(int)> onSleep;
};

std::string Str(const QString& s) {
    return s.toStdString();
}

// The lengths count the report's number byte. With 8, an output report has room for 7 bytes and an
// input report, which also has a count byte, for 6.
sim::HidConfig Sensor(int inputLength = 64, int outputLength = 64) {
    sim::HidConfig c;
    // A single sensor without a hub, so tDevice speaks the direct dialect to it: one-letter
    // requests and a status byte first.
    c.device.hub = false;
    sim::SensorConfig s;
    s.model = "H021";
    s.serial = "00000321";
    s.speed = 38400;
    s.units = "lx";
    c.device.sensors = {s};
    c.inputLength = inputLength;
    c.outputLength = outputLength;
    return c;
}

// Simulated HID devices in place of the kernel's, a log, and no real waits.
struct HidBench {
    RecordingSleeper sleeper;
    sim::SimHidHost host;
    TestFolder folder;
    // Built from folder, which therefore has to stand above it: members are made in the order of
    // declaration and destroyed in reverse.
    TestLog log{folder};
    // Devices get its address, so a change made in a test reaches a device that is already open;
    // BadReportsFailTheRequest relies on that.
    tSettings settings;
    // The body runs once the members are built, so host is complete before the back end is
    // switched to it.
    HidBench() { SetHidBackend(&host); }
    // Takes host out before it is destroyed. Tests declare the bench ahead of their devices, so
    // those are closed while the simulated back end is still in place.
    ~HidBench() { SetHidBackend(nullptr); }
    QString Text() const { return log.Text(); }
};

// Reads the log lines that start with text, after the time stamp.
QStringList Lines(const QString& log, const QString& start) {
    QStringList out;
    for (const QString& line : log.split(QStringLiteral("\r\n"))) {
        // Searches the whole line and cuts off what stands before the match, so the time stamp
        // needs no fixed width. A line with two matches is returned once, from the first.
        const int at = line.indexOf(start);
        if (at >= 0) out << line.mid(at);
    }
    return out;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int b : v) out.push_back(static_cast<uint8_t>(b));
    return out;
}

}  // namespace

TEST(HidDescriptor, ReportLengthsAsWindowsCountsThem) {
    struct Case {
        const char* what;
        std::vector<uint8_t> descriptor;
        bool ok;
        // Lengths in bytes, with one added for the number byte even if the device numbers nothing;
        // 0 means that the descriptor has no report of that kind.
        int input, output, feature;
        bool numbered;
    };
    // The keyboard's input is 8 + 8 + 48 = 64 bits, so 8 bytes and 1 for the number make 9; its
    // LEDs take 5 + 3 bits, giving 2. The mouse's 3 + 5 + 16 = 24 bits give 4. Numbered reports
    // are summed one by one and the longest of a kind counts: 16 + 1 for input, 32 + 1 for output,
    // 1 + 1 for feature.
    const std::vector<Case> cases = {
        {"boot keyboard: 8 input bytes, 5 LED bits padded to a byte",
         Bytes({0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15,
                0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08,
                0x81, 0x01, 0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91,
                0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06, 0x75, 0x08, 0x15, 0x00,
                0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0}),
         true, 9, 2, 0, false},
        {"boot mouse: 3 buttons, padding, X and Y; no output",
         Bytes({0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
                0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
                0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15,
                0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0}),
         true, 4, 0, 0, false},
        {"numbered reports: the longest of each kind, push/pop, a two-byte count, a long item",
         Bytes({0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x85,
                0x01, 0x95, 0x08, 0x09, 0x01, 0x81, 0x02,              // report 1: 8 input bytes
                0xA4,                                                  // push
                0x85, 0x02, 0x95, 0x10, 0x09, 0x01, 0x81, 0x02,        // report 2: 16 input bytes
                0xB4,                                                  // pop: report 1, count 8 again
                0x09, 0x01, 0x81, 0x02,                                // report 1 grows to 16
                0x85, 0x03, 0x96, 0x20, 0x00, 0x09, 0x01, 0x91, 0x02,  // report 3: 32 output bytes
                0xFE, 0x02, 0x10, 0xAA, 0xBB,                          // long item
                0x75, 0x01, 0x95, 0x04, 0x09, 0x01, 0xB1, 0x02, 0x75, 0x04, 0x95, 0x01, 0xB1, 0x03, 0xC0}),
         true, 17, 33, 2, true},
        {"the simulated sensor's own", sim::HidReportDescriptor(Sensor(64, 32)), true, 64, 32, 0, true},
        {"cut short inside an item", Bytes({0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x96, 0x20}), false, 0, 0, 0,
         false},
        {"pop without push", Bytes({0x75, 0x08, 0xB4, 0x81, 0x02}), false, 0, 0, 0, false},
        {"report id 0", Bytes({0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}), false, 0, 0, 0, false},
        {"a report beyond any USB transfer",
         Bytes({0x77, 0xFF, 0xFF, 0xFF, 0x7F, 0x97, 0xFF, 0xFF, 0xFF, 0x7F, 0x81, 0x02}), false, 0, 0, 0,
         false},
    };
    for (const Case& c : cases) {
        tHidReportLengths l;
        // In the last row size and count are both 0x7FFFFFFF. Cut to 32 bits their product would
        // be 1 and pass for a tiny report, so the refusal depends on arithmetic that does not
        // wrap.
        EXPECT_EQ(ParseHidReportDescriptor(c.descriptor.data(), c.descriptor.size(), l), c.ok) << c.what;
        // Nothing is expected of the lengths after a refusal, so they are not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(l.Input, c.input) << c.what;
        EXPECT_EQ(l.Output, c.output) << c.what;
        EXPECT_EQ(l.Feature, c.feature) << c.what;
        EXPECT_EQ(l.NumberedReports, c.numbered) << c.what;
    }
}

TEST(DeviceHID, InfoAndCommandsThroughTheSimulatedDevice) {
    HidBench bench;
    const std::string path = bench.host.Add(Sensor());
    EXPECT_EQ(tHidRaw::DevicePaths(), std::vector<QString>{QString::fromStdString(path)});
    {
        QString error;
        // The inner block closes the probe before tDevice opens the same path; left open, it would
        // make Init fail as the second opening below does.
        std::unique_ptr<tHidRaw> probe = tHidRaw::Open(QString::fromStdString(path), error);
        ASSERT_TRUE(probe);
        uint16_t vendor = 0, product = 0;
        ASSERT_TRUE(probe->GetIds(vendor, product));
        EXPECT_EQ(vendor, 0x16C0);
        EXPECT_EQ(product, 0x05DF);
    }
    tDevice d(QString::fromStdString(path), DEVICE_TYPE_HID, &bench.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    EXPECT_FALSE(d.IsHubMode());
    // Init asks for one pause of 5000 ms, which the recording sleeper notes without waiting.
    EXPECT_EQ(bench.sleeper.waits, std::vector<int>{5000});
    EXPECT_EQ(Lines(bench.Text(), QStringLiteral("IN: ")), QStringList{QStringLiteral("IN: 64\tOUT: 64")});

    // A second opening of the same device is refused while this one holds it.
    tDevice second(QString::fromStdString(path), DEVICE_TYPE_HID, &bench.settings, false);
    EXPECT_FALSE(second.Init(error));
    EXPECT_EQ(error, OpenRefused(QString::fromStdString(path), QString::fromLocal8Bit(strerror(EBUSY))));

    tDeviceInfo info;
    ASSERT_TRUE(d.GetInfo(info, true));
    EXPECT_EQ(Str(info.Name), "H021");
    EXPECT_EQ(Str(d.GetSerial()), "00000321");
    EXPECT_EQ(d.GetSpeed(), 38400);
    QString reply;
    ASSERT_TRUE(d.SendSensorCommand(0, QStringLiteral("UNITS=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(Str(reply), "lx");
    ASSERT_TRUE(d.SendSensorCommand(0, QStringLiteral("MAX_FREQ=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(Str(reply), "1000000");
    EXPECT_TRUE(d.SetFreq(0, 2000));
    const std::vector<std::string> requests = bench.host.Requests(path);
    // Requests show here without their closing zero. C carries the command's length, 7 for UNITS=?
    // and 10 for MAX_FREQ=?, and F leaves out the port. The probe and the refused second device
    // left no request behind.
    EXPECT_EQ(requests, (std::vector<std::string>{"I", "C 7 UNITS=?", "C 10 MAX_FREQ=?", "F 2000"}));
    // Checks the form and not the number: the name is taken apart and put together again. Anything
    // but a plain number after HID would be read as 0 and fail to match.
    EXPECT_EQ(d.GetDisplayName(), QStringLiteral("HID%1").arg(d.GetDisplayName().mid(3).toInt()));
    EXPECT_TRUE(bench.Text().contains(QStringLiteral(": ") + QString::fromStdString(path)));

    // Unplugged: requests fail with the system's message in the log, and closing is clean.
    bench.host.Vanish(path);
    EXPECT_FALSE(d.GetInfo(info, true));
    // Taking the text from strerror keeps the check independent of the system's language.
    EXPECT_TRUE(
        bench.Text().contains(QStringLiteral("Read Error: ") + QString::fromLocal8Bit(strerror(ENODEV))));
    d.Cleanup();
    // The second call meets a device that is already closed and gone, and must do no harm.
    d.Cleanup();
}

TEST(DeviceHID, RequestsCutIntoReportsAndRepliesGathered) {
    // Output reports of 8 bytes carry 7 request bytes; input reports of 8 carry 6 reply bytes.
    struct Case {
        const char* what;
        std::string request;
        int replyCount;
        std::vector<std::string> reports;  // payloads of the output reports, zero-filled
        // Input reports this call has to fetch, fewer than the reply alone would need when earlier
        // calls left bytes queued.
        int reportsRead;
    };
    const std::vector<Case> cases = {
        {"exactly one report's worth", std::string("F 2000\0", 7), 1, {std::string("F 2000\0", 7)}, 1},
        {"one byte more: a second report with one byte",
         std::string("F 20000\0", 8),
         1,
         {std::string("F 20000", 7), std::string("\0\0\0\0\0\0\0", 7)},
         1},
        {"the status byte leaves five bytes queued",
         std::string("I\0", 2),
         1,
         {std::string("I\0\0\0\0\0\0", 7)},
         1},
        {"nothing to write: three bytes from the queue alone, no report read", std::string(), 3, {}, 0},
        {"nothing to write: two from the queue, 34 from six reports", std::string(), 36, {}, 6},
        {"nothing to write, nothing to read", std::string(), 0, {}, 0},
    };
    HidBench bench;
    const std::string path = bench.host.Add(Sensor(8, 8));
    tDevice d(QString::fromStdString(path), DEVICE_TYPE_HID, &bench.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    std::vector<uint8_t> reply(64);
    // OutputReports keeps growing through the loop, so this marks where the current row's reports
    // begin.
    size_t reportsBefore = 0;
    QByteArray identity;
    for (const Case& c : cases) {
        const int readsBefore = Lines(bench.Text(), QStringLiteral("RECV: read bytes ")).size();
        ASSERT_TRUE(d.SendRequest(reinterpret_cast<const uint8_t*>(c.request.data()),
                                  static_cast<int>(c.request.size()), true, 1000, c.replyCount, reply.data()))
            << c.what;
        const std::vector<std::string> all = bench.host.OutputReports(path);
        std::vector<std::string> payloads;
        for (size_t i = reportsBefore; i < all.size(); ++i) {
            // A report goes out at its full 8 bytes even when it carries a single byte of the
            // request.
            EXPECT_EQ(all[i].size(), 8u) << c.what;
            EXPECT_EQ(all[i][0], '\x02') << c.what;
            // Drops the number byte, which the expected payloads leave out.
            payloads.push_back(all[i].substr(1));
        }
        reportsBefore = all.size();
        EXPECT_EQ(payloads, c.reports) << c.what;
        EXPECT_EQ(Lines(bench.Text(), QStringLiteral("RECV: read bytes ")).size() - readsBefore,
                  c.reportsRead)
            << c.what;
        if (c.request.empty()) identity.append(reinterpret_cast<const char*>(reply.data()), c.replyCount);
    }
    EXPECT_EQ(identity.size(), 39);
    EXPECT_TRUE(identity.startsWith("H021")) << identity.toStdString();
    // Full reports say so with 255.
    EXPECT_TRUE(bench.Text().contains(QStringLiteral("RECV: HEX 0x01 0xFF ")));
    // A count of 255 is taken as the whole room of the report, here 8 - 2 = 6 bytes.
    EXPECT_TRUE(bench.Text().contains(QStringLiteral("RECV: useful information size=6")));
}

TEST(DeviceHID, BadReportsFailTheRequest) {
    HidBench bench;
    const std::string path = bench.host.Add(Sensor(8, 8));
    tDevice d(QString::fromStdString(path), DEVICE_TYPE_HID, &bench.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    const uint8_t identify[] = {'I', 0};
    uint8_t reply[64] = {};

    // A report with another number than HID_RecvReportID: nothing of it is queued, so the next read
    // gets the second report's payload (the reply is the status 0 and "H021,1.0,01...").
    bench.settings.SetSettingByName(QStringLiteral("HID_RecvReportID"), QStringLiteral("3"));
    EXPECT_FALSE(d.SendRequest(identify, 2, true, 1000, 1, reply));
    bench.settings.SetSettingByName(QStringLiteral("HID_RecvReportID"), QStringLiteral("1"));
    // The restored setting works at once on the open device. The status and the five characters
    // "H021," went with the first report, so the second starts at "1.0".
    ASSERT_TRUE(d.SendRequest(nullptr, 0, true, 1000, 6, reply));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 6), "1.0,01");
    // Six bytes were asked for and the report brought six, so a queue that is not empty would hold
    // bytes of the refused report.
    EXPECT_EQ(Lines(bench.Text(), QStringLiteral("RECV: Bytes in buffer ")).back(),
              QStringLiteral("RECV: Bytes in buffer 0"));

    // A count byte beyond the report's room (7 of 6) fails the report instead of reading past it.
    d.Stop();
    // Set after the stop, so that the wrong count hits the answer to the request below and not a
    // leftover of the one before.
    bench.host.CorruptNextCount(path);
    EXPECT_FALSE(d.SendRequest(identify, 2, true, 1000, 1, reply));
    EXPECT_TRUE(bench.Text().contains(QStringLiteral("RECV: useful information size=7 exceeds the report")));

    // The report numbers come from the settings.
    d.Stop();
    bench.settings.SetSettingByName(QStringLiteral("HID_SendReportID"), QStringLiteral("5"));
    EXPECT_FALSE(d.SendRequest(identify, 2, true, 300, 1, reply));  // the device ignores report 5
    // The number from the settings stands in the first byte, where the default put 2 in the test
    // above.
    EXPECT_EQ(bench.host.OutputReports(path).back()[0], '\x05');
    EXPECT_TRUE(bench.Text().contains(QStringLiteral("Read Error: Timeout")));
}

TEST(DeviceHID, ShortAndEmptyReports) {
    struct Case {
        const char* what;
        std::string report;  // sent ahead of the device's answer to "R"
        bool ok;
        const char* logged;
    };
    // The lengths 8 and 3 are given because a literal would otherwise end at its first zero byte.
    // The first report is number 1 with count 0; the second stops after 3 bytes where this
    // device's reports have 8.
    const std::vector<Case> cases = {
        {"count byte 0: the report brings nothing and the next is read", std::string("\1\0\0\0\0\0\0\0", 8),
         true, "RECV: useful information size=0"},
        {"a short report ends the request", std::string("\1\1\0", 3), false, "RECV: read bytes 3"},
    };
    HidBench bench;
    const std::string path = bench.host.Add(Sensor(8, 8));
    tDevice d(QString::fromStdString(path), DEVICE_TYPE_HID, &bench.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    const uint8_t reset[] = {'R', 0};
    for (const Case& c : cases) {
        const int readsBefore = Lines(bench.Text(), QStringLiteral("RECV: read bytes ")).size();
        // Sent ahead of the request, so it is the first report that the request reads.
        ASSERT_TRUE(bench.host.SendInputReport(path, c.report)) << c.what;
        // Starts as 0xFF, so that the 0 expected below proves that a status was stored.
        uint8_t status = 0xFF;
        EXPECT_EQ(d.SendRequest(reset, 2, true, 1000, 1, &status), c.ok) << c.what;
        EXPECT_TRUE(bench.Text().contains(QString::fromLatin1(c.logged))) << c.what;
        if (c.ok) {
            EXPECT_EQ(status, 0) << c.what;
            // One read for the empty report and one for the report that carries the status.
            EXPECT_EQ(Lines(bench.Text(), QStringLiteral("RECV: read bytes ")).size() - readsBefore, 2)
                << c.what;
        }
        d.Stop();  // drops what is left
    }
}

TEST(DeviceHID, DrainAfterAStopStopsAtMaxPackets) {
    HidBench bench;
    // A small limit, so that the waiting reports are more than the drain may read.
    bench.settings.SetSettingByName(QStringLiteral("MaxPackets"), QStringLiteral("3"));
    sim::HidConfig fast = Sensor(16, 16);
    fast.device.sensors[0].freq = 1000;  // a sample every millisecond
    const std::string path = bench.host.Add(fast);
    tDevice d(QString::fromStdString(path), DEVICE_TYPE_HID, &bench.settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << Str(error);
    // The sensor streams while nobody reads its reports; each drain read takes several of them.
    const uint8_t start[] = {'S', 0};
    uint8_t status = 0xFF;
    // Takes just the status byte; from here on the samples pile up unread until the stop.
    ASSERT_TRUE(d.SendRequest(start, 2, true, 1000, 1, &status));
    // Gives up after 1000 waits of 5 ms, about 5 seconds, and leaves it to the assertion below to
    // report that. It needs a real sleep, as the recording sleeper does not wait.
    for (int i = 0; i < 1000 && bench.host.InputReportsSent(path) < 100; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(bench.host.InputReportsSent(path), 100u);
    // The pause after the stop request lasts until the device has taken it.
    bench.sleeper.onSleep = [&](int) {
        // Without this the pause would end at once and the drain could begin before the device has
        // seen T. It is bounded to 500 waits of 5 ms, about 2.5 seconds, so a lost stop request
        // cannot hang the test. S was answered before, so the list is not empty and back() is
        // valid.
        for (int i = 0; i < 500 && bench.host.Requests(path).back() != "T"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    d.Stop();
    EXPECT_EQ(bench.host.Requests(path).back(), "T");
    const QString log = bench.Text();
    // The numbers run from 0 to MaxPackets - 1, so a limit of 3 allows exactly three reads.
    EXPECT_EQ(Lines(log, QStringLiteral("HID Read After Stop #")),
              (QStringList{QStringLiteral("HID Read After Stop #0"), QStringLiteral("HID Read After Stop #1"),
                           QStringLiteral("HID Read After Stop #2")}));
    EXPECT_EQ(Lines(log, QStringLiteral("Too many HID")),
              QStringList{QStringLiteral("Too many HID Read After Stop.  MaxPackets=3 Counter=3")});

    // The stream that came before the stop is flushed: the next request gets its own answer.
    tDeviceInfo info;
    ASSERT_TRUE(d.GetInfo(info, true));
    EXPECT_EQ(Str(info.Name), "H021");
}

TEST(DeviceHID, OpeningRefusesWhatCannotWork) {
    HidBench bench;
    struct Case {
        const char* what;
        sim::HidConfig config;
        QString error;
    };
    sim::HidConfig noDescriptor = Sensor();
    noDescriptor.descriptorFails = true;
    sim::HidConfig broken = Sensor();
    // This descriptor can be read but holds a pop without a push, so Init gets one step further
    // than with noDescriptor before it fails.
    broken.descriptor = Bytes({0x75, 0x08, 0xB4});
    // An output report needs the number and at least one byte, an input report the number, the
    // count and at least one byte, so 2 and 3 are the shortest usable lengths. An output length of
    // 1 leaves nothing after the number and is reported as OUT: 0.
    const std::vector<Case> cases = {
        {"no descriptor", noDescriptor,
         QStringLiteral("Невозможно получить описание отчётов HID-устройства.")},
        {"a descriptor that does not parse", broken,
         QStringLiteral("Невозможно получить возможности HID-устройства.")},
        {"an output report without room for a byte", Sensor(64, 1),
         QStringLiteral("Отчёты HID-устройства слишком коротки: IN: 64 OUT: 0")},
        {"an input report without room for a byte", Sensor(2, 64),
         QStringLiteral("Отчёты HID-устройства слишком коротки: IN: 2 OUT: 64")},
    };
    for (const Case& c : cases) {
        const std::string path = bench.host.Add(c.config);
        tDevice d(QString::fromStdString(path), DEVICE_TYPE_HID, &bench.settings, false);
        QString error;
        EXPECT_FALSE(d.Init(error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // closed again: the device can be opened by the next one
        QString again;
        // d is still alive here, so the failed Init must have closed the device itself; if that
        // waited for the destructor, this opening would be refused as busy.
        EXPECT_TRUE(tHidRaw::Open(QString::fromStdString(path), again)) << c.what;
    }
    // No device was added under this path, so the error is the system's text for ENOENT and none
    // of the messages above.
    tDevice missing(QStringLiteral("sim-hid:99"), DEVICE_TYPE_HID, &bench.settings, false);
    QString error;
    EXPECT_FALSE(missing.Init(error));
    EXPECT_EQ(error, OpenRefused(QStringLiteral("sim-hid:99"), QString::fromLocal8Bit(strerror(ENOENT))));
}

TEST(HidRaw, AStopEventEndsAReadAtOnce) {
    HidBench bench;
    sim::HidConfig unnumbered = Sensor(9, 9);
    unnumbered.numbered = false;
    const std::string path = bench.host.Add(unnumbered);
    QString error;
    std::unique_ptr<tHidRaw> hid = tHidRaw::Open(QString::fromStdString(path), error);
    ASSERT_TRUE(hid);
    // The order matters: the descriptor has to be read before it can be parsed, and the lengths
    // come from the parsing.
    ASSERT_TRUE(hid->ReadReportDescriptor());
    ASSERT_TRUE(hid->ParseReportLengths());
    EXPECT_EQ(hid->InputLength(), 9);
    // Starts at 0, which means not signalled; it becomes readable, and so ends a wait, once
    // something is written to it.
    const int stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(stop, 0);
    std::vector<uint8_t> report(9);
    int got = -1;
    // Nothing comes: the stop event ends the wait, which would otherwise last for ever.
    std::thread stopper([stop] {
        // An eventfd takes writes of eight bytes, hence the uint64_t.
        const uint64_t one = 1;
        (void)!write(stop, &one, sizeof one);
    });
    // A time-out of -1 sets no limit, so if the event were ignored the test would hang here.
    EXPECT_EQ(hid->Read(report.data(), -1, stop, got), tHidRaw::tResult::Stopped);
    stopper.join();
    // got started at -1, so the 0 was stored by Read and tells that no bytes were handed over.
    EXPECT_EQ(got, 0);
    // A device without numbered reports: hidraw gives no number byte, the report gets a 0 there.
    uint8_t identify[9] = {0, 'I', 0};
    int written = 0;
    const tHidRaw::tResult w = hid->Write(identify, 500, written);
    // Both results mean that the report went out; the test does not depend on whether the write
    // had to wait.
    EXPECT_TRUE(w == tHidRaw::tResult::Done || w == tHidRaw::tResult::DoneAfterWait);
    // The count includes the leading 0, although this device does not number its reports.
    EXPECT_EQ(written, 9);
    // Passes -1 instead of stop, which was signalled above and could end this read too. Other
    // results than Failed are let through here; the 9 bytes checked next rule out a time-out.
    EXPECT_EQ(hid->Read(report.data(), 2000, -1, got) == tHidRaw::tResult::Failed, false);
    EXPECT_EQ(got, 9);
    EXPECT_EQ(report[0], 0);
    EXPECT_EQ(report[1], 255);  // full: the status byte and the first six identification bytes
    EXPECT_EQ(report[2], 0);    // status
    EXPECT_EQ(report[3], 'H');
    close(stop);
}

TEST(HidRaw, ATimeOutBoundsTheWholeWaitHoweverOftenItIsWoken) {
    HidBench bench;
    const std::string path = bench.host.Add(Sensor(8, 8));  // asked nothing, it sends nothing
    QString error;
    std::unique_ptr<tHidRaw> hid = tHidRaw::Open(QString::fromStdString(path), error);
    ASSERT_TRUE(hid);
    ASSERT_TRUE(hid->ReadReportDescriptor());
    ASSERT_TRUE(hid->ParseReportLengths());
    struct sigaction wake {};
    // The handler does nothing but has to be there, because the default action of SIGUSR1 ends the
    // process. SA_RESTART is not set, so the signal interrupts a waiting system call.
    wake.sa_handler = [](int) {};
    sigemptyset(&wake.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &wake, &previous), 0);
    std::vector<uint8_t> report(8);
    // Polled by the main thread while the reader runs, so it has to be atomic. result and got are
    // plain variables and may be looked at only after the join.
    std::atomic<bool> done{false};
    // Starts as something other than Timeout, so that the expected value must come from Read.
    tHidRaw::tResult result = tHidRaw::tResult::Done;
    int got = -1;
    std::thread reader([&] {
        result = hid->Read(report.data(), 500, -1, got);
        done = true;
    });
    // Wake the wait again and again, each time well before its time-out: only a bound on the whole
    // wait lets the read end while this goes on (a wait that starts afresh each time never ends).
    const bool endedWhileWoken = WaitUntil([&] {
        // The handle stays valid until the join, so a signal sent just after the reader has
        // finished does no harm.
        pthread_kill(reader.native_handle(), SIGUSR1);
        return done.load();
    });
    // A fatal assertion would be wrong here: leaving the test before the join would destroy a
    // running thread object, which ends the program.
    EXPECT_TRUE(endedWhileWoken);
    reader.join();
    // Put back after the last signal and the join; restored earlier, a late SIGUSR1 would meet the
    // old action and could end the process.
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(result, tHidRaw::tResult::Timeout);
    EXPECT_EQ(got, 0);
}
