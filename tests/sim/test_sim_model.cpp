// The simulated device model: replies and streams byte for byte, in both dialects, with its faults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "Cp1251.h"
#include "SimCoding.h"
#include "SimConfig.h"
#include "SimDevice.h"
#include "SimLink.h"
#include "TestFolder.h"
#include "SimTestText.h"

using namespace sim;

namespace {

std::string Hex(const std::string& s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

Config Fixture() {
    std::ifstream f(TestData("sim/devices.txt").toStdString());
    std::stringstream s;
    s << f.rdbuf();
    std::vector<std::string> errors;
    Config cfg = ParseConfig(s.str(), &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return cfg;
}

// Sends a request and returns what the device answers at once.
std::string Ask(SimDevice& d, const std::string& request, uint64_t now = 0) {
    d.Input(request, now);
    std::string out;
    d.Output(out, now);
    return out;
}

}  // namespace

TEST(SimCoding, NibbleDecimalAndDigitalState) {
    EXPECT_EQ(Hex(EncodeDecimal(123.45, 2)), "12 3B 45 CC ");  // the end in a high nibble: 0xCC
    EXPECT_EQ(Hex(EncodeDecimal(-15, 0)), "A1 5C ");
    EXPECT_EQ(Hex(EncodeDecimal(0, 0)), "0C ");
    EXPECT_EQ(Hex(EncodeDecimal(-0.5, 1)), "A0 B5 CC ");
    EXPECT_EQ(Hex(std::string{EncodeStates(0, true, false), EncodeStates(0, false, true),
                              EncodeStates(1, false, true), EncodeStates(1, true, true)}),
              "1C 2C 6C 7C ");
    EXPECT_EQ(Pad("RESET: Ok.").size(), 39u);
}

// Whole values are written without the float formatting: their bytes are those of the printed value.
TEST(SimCoding, WholeValuesCodedAsPrinted) {
    auto printed = [](double v, int decimals) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        std::string out, symbols;
        for (const char* p = text; *p; ++p)
            if (*p == '-' || *p == '.' || (*p >= '0' && *p <= '9'))
                symbols += static_cast<char>(*p == '-' ? 0xA : *p == '.' ? 0xB : *p - '0');
        symbols += static_cast<char>(0xC);
        for (size_t i = 0; i < symbols.size(); i += 2)
            out += static_cast<char>(symbols[i] << 4 | (i + 1 < symbols.size() ? symbols[i + 1] : 0xC));
        return out;
    };
    for (double v : {0.0, -0.0, 1.0, -1.0, 9.0, 10.0, 59731.0, -120.0, 999999999999999.0, 1e15, -1e15, 1e300,
                     2.5, -0.5, 0.49999999999999994, 123456.5, std::nan(""), HUGE_VAL})
        for (int decimals : {0, 1, 2, 6})
            EXPECT_EQ(Hex(EncodeDecimal(v, decimals)), Hex(printed(v, decimals))) << v << " " << decimals;
}

TEST(SimConfig, ParsesTheFixtureAndReportsBadLines) {
    Config cfg = Fixture();
    ASSERT_EQ(cfg.devices.size(), 3u);
    EXPECT_TRUE(cfg.devices[0].hub);
    EXPECT_EQ(cfg.devices[0].sensors.size(), 3u);
    EXPECT_EQ(cfg.devices[0].sensors[1].state, "ERROR");
    EXPECT_FALSE(cfg.devices[1].hub);
    EXPECT_EQ(cfg.devices[1].sensors[0].model, "D012");
    EXPECT_EQ(cfg.devices[1].sensors[0].speed, 115200);
    EXPECT_EQ(cfg.devices[2].transport, "ble");

    std::vector<std::string> errors;
    Config bad = ParseConfig("[device]\nkind=robot\nfreq=abc\n[nothing]\njunk\n", &errors);
    EXPECT_EQ(errors.size(), 4u);

    // A hub has at most four ports: a larger count is reported and the default stays.
    errors.clear();
    Config five = ParseConfig("[device]\nkind=hub\nports=5\n", &errors);
    ASSERT_EQ(five.devices.size(), 1u);
    EXPECT_EQ(five.devices[0].ports, 4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "line 3: bad key or value \"ports=5\"");

    // A location id the FTDI stand-in cannot read is reported with its device, which is skipped (its
    // sensors with it); ids in hexadecimal are numbers.
    errors.clear();
    Config ids = ParseConfig(
        "[device]\nid = usb-1\ntransport = ftdi\n[sensor]\nport=0\n"
        "[device]\ntransport = ftdi\nid = 0x1001\n[device]\ntransport = ftdi\nid = 99999999999\n"
        "[device]\ntransport = ble\nid = usb-1\n",
        &errors);
    ASSERT_EQ(ids.devices.size(), 2u);
    EXPECT_EQ(ids.devices[0].id, "0x1001");
    EXPECT_TRUE(ids.devices[0].sensors.empty());
    EXPECT_EQ(ids.devices[1].transport, "ble");
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "line 2: FTDI location id \"usb-1\" is not a number: device skipped",
                          "line 11: FTDI location id \"99999999999\" is not a number: device skipped"}));
}

TEST(SimHub, AnswersEveryHubRequestByteForByte) {
    SimDevice hub(Fixture().devices[0]);
    EXPECT_FALSE(hub.CarrierDetect());
    EXPECT_EQ(Ask(hub, Z("")), Pad("ERROR: Empty command"));
    EXPECT_EQ(Ask(hub, Z("INFO")), Pad("HUB4,2.0,01.09.2024,4,00000100,0"));
    EXPECT_EQ(Ask(hub, Z("LIST")), Pad("0:T045") + Pad("1:ERROR") + Pad("2:V347") + Pad("3:NULL"));
    EXPECT_EQ(Ask(hub, Z("ID 2")), Pad("V347,1.1,01.09.2024,0,00000001,38400"));
    EXPECT_EQ(Ask(hub, Z("RESET")), Pad("RESET: Ok."));
    EXPECT_EQ(Ask(hub, Z("FREQ 0 10000")), Pad("FREQ: Ok."));
    EXPECT_EQ(hub.Sensor(0)->Config().freq, 10000);
    EXPECT_EQ(Ask(hub, Z("FREQ 3 10000")), Pad("FREQ: Error"));
    // A relayed text query: acknowledgement, length byte, 39 data bytes.
    EXPECT_EQ(Ask(hub, Z("CONNECT 0 10 MIN_FREQ=?")), Pad("CONNECT: Ok.") + Bytes({4}) + Pad("1000"));
    // Texts of the device file travel in Windows-1251, as a device sends them.
    const std::string caption = cp1251::Encode(QStringLiteral("Температура")).toStdString();
    EXPECT_EQ(Ask(hub, Z("CONNECT 0 9 CAPTION=?")), Pad("CONNECT: Ok.") + Bytes({11}) + Pad(caption));
    EXPECT_EQ(Ask(hub, Z("CONNECT 0 7 NOISE=?")), Pad("CONNECT: Ok.") + Bytes({1}) + Pad("3"));
    // A command with no reply data: the acknowledgement alone.
    EXPECT_EQ(Ask(hub, Z("CONNECT 0 10 FREQ=20000")), Pad("CONNECT: Ok."));
    EXPECT_EQ(hub.Sensor(0)->Config().freq, 20000);
    EXPECT_EQ(Ask(hub, Z("CONNECT 3 6 FREQ=?")), Pad("CONNECT: Error"));
    EXPECT_EQ(Ask(hub, Z("CONNECT 0 5 FREQ=?")), Pad("CONNECT: Error"));  // length does not match
    EXPECT_EQ(Ask(hub, Z("BOOT 256 0A0B")), Pad("BOOT: Ok."));
    std::string test = Ask(hub, Z("TEST"));
    ASSERT_EQ(test.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<unsigned char>(test[i]), i);
    EXPECT_EQ(Hex(Ask(hub, Z("N 00001234"))), "00 ");
    EXPECT_EQ(Ask(hub, Z("WHAT")), Pad("ERROR: Unknown command"));
    // Byte-by-byte writes make the same requests.
    for (char c : Z("INFO")) hub.Input(std::string(1, c), 0);
    std::string out;
    hub.Output(out, 0);
    EXPECT_EQ(out.size(), 39u);
}

TEST(SimHub, StreamsFramedPacketsOfTheAnnouncedSize) {
    DeviceConfig cfg = Fixture().devices[0];
    cfg.packetSize = 64;
    cfg.packetMs = 20;
    cfg.sensors[0].wave = "const";
    cfg.sensors[0].offset = 2;
    cfg.sensors[0].decimals = 0;
    cfg.sensors[0].freq = 10000;  // 10 ms: two values per packet
    cfg.sensors[2].freq = 20000;
    SimDevice hub(cfg);
    EXPECT_EQ(Ask(hub, "START 5\r\n", 0), Pad("PACKET_SIZE=64"));
    EXPECT_TRUE(hub.Streaming());
    EXPECT_EQ(hub.NextOutputUs(), 20000u);
    std::string out;
    hub.Output(out, 19999);
    EXPECT_TRUE(out.empty());
    hub.Output(out, 40000);
    ASSERT_EQ(out.size(), 128u);
    // Samples at 0, 10 and 20 ms on port 0 (value 2 = 0x2C), at 0 and 20 ms on port 2 (1.5 = 1B 5C).
    std::string first = Bytes({0xFE, 0x00, 0xF0, 0x2C, 0x2C, 0x2C, 0xF2, 0x1B, 0x5C, 0x1B, 0x5C});
    first.resize(63, static_cast<char>(0xF7));
    first.push_back(static_cast<char>(0xFF));
    EXPECT_EQ(Hex(out.substr(0, 64)), Hex(first));
    EXPECT_EQ(static_cast<unsigned char>(out[65]), 1);  // sequence number
    // The stop byte ends the stream; requests are answered again.
    hub.Input(Bytes({0xFF}), 40000);
    EXPECT_FALSE(hub.Streaming());
    EXPECT_EQ(Ask(hub, Z("INFO"), 40000).size(), 39u);
}

// The receive room holds what the reader has not taken yet: a reader some 12 MB behind a fast hub,
// with megabytes of the stream taken since, gets every packet in order (no sequence gap). An attempt
// in which the reader came too late to stay within the room (a machine far too busy) is tried again;
// four late ones fail the test, which has then checked nothing.
TEST(SimLink, AReaderFarBehindGetsEveryPacketInOrder) {
    using std::chrono::milliseconds;
    DeviceConfig cfg = Fixture().devices[0];
    cfg.packetSize = 8192;
    cfg.packetMs = 1;  // 8 MB a second; the room holds 2,048 packets
    const size_t size = size_t(cfg.packetSize);
    for (int attempt = 0; attempt < 4; ++attempt) {
        SimLink link(cfg);
        const std::string start = "START 0\r\n";
        ASSERT_EQ(link.WriteForReply(reinterpret_cast<const uint8_t*>(start.data()), start.size()),
                  Pad("PACKET_SIZE=8192"));
        const auto begun = std::chrono::steady_clock::now();
        // Reads that many packets in one read; false, reading nothing, when it is later than `by`
        // already (the read takes what is due when it starts).
        std::vector<std::string> chunks;
        auto read = [&](int count, milliseconds by) {
            if (std::chrono::steady_clock::now() > begun + by) return false;
            std::string& chunk = chunks.emplace_back(size * size_t(count), '\0');
            EXPECT_EQ(link.Read(reinterpret_cast<uint8_t*>(chunk.data()), chunk.size(), 10000),
                      int(chunk.size()));
            return true;
        };
        // Until then the link takes what the hub sends now and then (as a converter fills its
        // buffer), reading nothing.
        auto waitUntil = [&](milliseconds at) {
            while (std::chrono::steady_clock::now() < begun + at) {
                EXPECT_FALSE(link.Vanished());
                std::this_thread::sleep_for(milliseconds(20));
            }
        };
        // 12.3 MB due and unread; 5.7 MB of it taken (less than is left: the link keeps the bytes
        // taken); 6.5 MB more due: 13.1 MB unread, 18.8 MB sent by then; and on.
        waitUntil(milliseconds(1500));
        if (!read(700, milliseconds(1900))) continue;
        waitUntil(milliseconds(2300));
        if (!read(1600, milliseconds(2600))) continue;
        read(400, milliseconds(10000));
        int sequence = 0;
        for (const std::string& chunk : chunks)
            for (size_t at = 0; at < chunk.size(); at += size, ++sequence) {
                ASSERT_EQ(uint8_t(chunk[at]), 0xFE) << "packet " << sequence;
                ASSERT_EQ(uint8_t(chunk[at + 1]), uint8_t(sequence)) << "packet " << sequence;
                ASSERT_EQ(uint8_t(chunk[at + size - 1]), 0xFF) << "packet " << sequence;
            }
        return;
    }
    FAIL() << "the machine was too busy for the reader to keep its place behind the hub in four attempts";
}

TEST(SimDirect, AnswersEveryDirectRequestWithItsStatus) {
    SimDevice d(Fixture().devices[1]);
    EXPECT_TRUE(d.CarrierDetect());
    EXPECT_EQ(Ask(d, Z("I")), Bytes({0}) + Pad("D012,3.0,01.09.2024,2,00000777,115200"));
    EXPECT_EQ(Hex(Ask(d, Z("R"))), "00 ");
    EXPECT_EQ(Hex(Ask(d, Z("F 5000"))), "00 ");
    EXPECT_EQ(d.Sensor(0)->Config().freq, 5000);
    EXPECT_EQ(Hex(Ask(d, Z("F x"))), "01 ");
    EXPECT_EQ(Ask(d, Z("C 10 MAX_FREQ=?")), Bytes({0, 7}) + Pad("1000000"));
    EXPECT_EQ(Hex(Ask(d, Z("C 9 FREQ=2000"))), "00 00 ");  // no data: a zero length
    EXPECT_EQ(Hex(Ask(d, Z("C 3 FREQ=2000"))), "02 ");
    EXPECT_EQ(Hex(Ask(d, Z("B 0 00FF"))), "00 ");
    EXPECT_EQ(Hex(Ask(d, Z("N 12345678"))), "00 ");
    EXPECT_EQ(Hex(Ask(d, Z("TEST"))), "01 ");
    EXPECT_EQ(Ask(d, Z("T")), "");
}

TEST(SimDirect, StreamsRawValuesAtTheSetPeriod) {
    DeviceConfig cfg = Fixture().devices[1];
    cfg.sensors[0].freq = 10000;
    cfg.sensors[0].wave = "square";
    cfg.sensors[0].wavePeriodMs = 40;
    SimDevice d(cfg);
    // The start's status, then the first sample at once.
    EXPECT_EQ(Hex(Ask(d, Z("S"), 1000)), "00 3C 4C ");
    std::string out;
    d.Output(out, 1000 + 30000);  // samples at 10, 20, 30 ms
    // Square wave, each channel a quarter period behind the one before.
    EXPECT_EQ(Hex(out), "1C 6C 0C 7C 2C 5C ");
    d.Input(Z("T"), 40000);
    out.clear();
    d.Output(out, 100000);
    EXPECT_TRUE(out.empty());
}

TEST(SimFaults, SilentGarbageShortBrokenAndVanish) {
    DeviceConfig cfg = Fixture().devices[0];
    SimDevice hub(cfg);
    hub.SetFault(Fault::Silent);
    EXPECT_EQ(Ask(hub, Z("INFO")), "");
    hub.SetFault(Fault::Garbage);
    std::string g = Ask(hub, Z("INFO"));
    EXPECT_EQ(g.size(), 39u);
    EXPECT_NE(g, Pad("HUB4,2.0,01.09.2024,4,00000100,0"));
    hub.SetFault(Fault::Short);
    EXPECT_EQ(Ask(hub, Z("INFO")).size(), 19u);

    hub.SetFault(Fault::Broken);
    Ask(hub, "START 1\r\n");
    std::string out;
    hub.Output(out, 20000);
    ASSERT_EQ(out.size(), 256u);
    EXPECT_EQ(static_cast<unsigned char>(out.front()), 0xFE);
    EXPECT_EQ(static_cast<unsigned char>(out.back()), 0xF7);  // no end byte

    cfg.fault = Fault::Vanish;
    cfg.vanishAfterMs = 100;
    SimDevice gone(cfg);
    Ask(gone, "START 1\r\n");
    out.clear();
    gone.Output(out, 99000);
    EXPECT_FALSE(gone.Vanished());
    EXPECT_FALSE(out.empty());
    gone.Output(out, 100000);
    EXPECT_TRUE(gone.Vanished());
    EXPECT_EQ(Ask(gone, Z("INFO"), 200000), "");

    DeviceConfig direct = Fixture().devices[1];
    direct.fault = Fault::Broken;
    SimDevice d(direct);
    Ask(d, Z("S"));
    out.clear();
    d.Output(out, 500000);
    ASSERT_FALSE(out.empty());
    for (unsigned char c : out) EXPECT_NE(c & 0x0C, 0x0C);  // no value ever ends
}

TEST(SimFaults, LostAndEmptyStreamTheirMarkerInPlaceOfEveryValue) {
    struct Case {
        const char* fault;
        char marker;
    };
    for (const Case c : {Case{"lost", '\xF6'}, Case{"empty", '\xF4'}}) {
        SCOPED_TRACE(c.fault);
        const Fault fault = FaultFromName(c.fault);
        ASSERT_NE(fault, Fault::None);
        // A hub: each sample of the port becomes the marker, after the port's F0 + port byte.
        DeviceConfig cfg = Fixture().devices[0];
        cfg.packetSize = 16;
        cfg.sensors[0].freq = 10000;  // samples at 0 and 10 ms in the first 20 ms packet
        cfg.fault = fault;
        SimDevice hub(cfg);
        EXPECT_EQ(Ask(hub, "START 1\r\n"), Pad("PACKET_SIZE=16"));  // replies are sound
        std::string out;
        hub.Output(out, 20000);
        std::string packet = Bytes({0xFE, 0x00, 0xF0}) + std::string(3, c.marker);
        packet.resize(15, static_cast<char>(0xF7));
        packet.push_back(static_cast<char>(0xFF));
        EXPECT_EQ(Hex(out), Hex(packet));
        // A directly attached sensor, switched at run time: one marker byte per sample.
        SimDevice d(Fixture().devices[1]);
        EXPECT_EQ(Ask(d, Z("S")).substr(0, 1), Bytes({0}));
        d.SetFault(fault);
        out.clear();
        d.Output(out, 300000);  // samples at 100, 200 and 300 ms
        EXPECT_EQ(out, std::string(3, c.marker));
    }
}

TEST(SimSensor, NewCommandsPlugIn) {
    SimSensor s(SensorConfig{});
    s.AddCommand("TABLE", [](SimSensor&, const std::string& arg) {
        return SimSensor::Reply{SimSensor::Reply::Variable, "T:" + arg};
    });
    SimSensor::Reply r = s.Command("TABLE 3");
    EXPECT_EQ(r.kind, SimSensor::Reply::Variable);
    EXPECT_EQ(SimSensor::Frame(r, true), Bytes({3}) + "T:3");
    EXPECT_EQ(SimSensor::Frame(s.Command("PARAM_COUNT"), true).substr(0, 2), Bytes({1}) + "0");
    EXPECT_EQ(s.Command("BOGUS").data, "UNKNOWN COMMAND");
}
