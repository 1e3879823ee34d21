// Calibration tables of the simulated sensors: the table commands in both dialects, a sensor without
// tables, and the same exchanges through the device object over a pseudo-terminal.
#include <gtest/gtest.h>

#include "Device.h"
#include "DeviceTestSupport.h"
#include "FTDITypes.h"
#include "SerialPort.h"
#include "Settings.h"
#include "SimCoding.h"
#include "SimConfig.h"
#include "SimDevice.h"
#include "SimPtyHost.h"
#include "SimSensor.h"
#include "Sleeper.h"

using namespace sim;

namespace {

// What a command should bring back after its acknowledgement: nothing, a single data byte, or a
// text. Relay derives the expected frame size from it.
enum Want { NONE, BYTE, TEXT };

struct Exchange {
    const char* command;
    Want want;
    std::string reply;  // the relayed data, or the hub's error text / "status N" when rejected
};

const char* const TABLE_SENSOR =
    "model = Q940\nmin_value = 0\nmax_value = 100\nbase_table = 0:0, 4095:100\nraw = 2048\n"
    "adc_ref = 3.3\nadc_drop = 4096\n";

// Parse errors only mark the test failed and do not stop it, but a text that yields no device
// makes at(0) throw.
DeviceConfig Parse(const std::string& text) {
    std::vector<std::string> errors;
    Config cfg = ParseConfig(text, &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return cfg.devices.at(0);
}

DeviceConfig Direct(const std::string& keys) {
    return Parse("[device]\nkind=sensor\n" + keys);
}

DeviceConfig Hub(const std::string& keys) {
    return Parse("[device]\nkind=hub\n[sensor]\nport=0\n" + keys);
}

// One relayed command straight into the device model, its reply decoded as the program reads it.
std::string Relay(SimDevice& d, const std::string& command, Want want) {
    // The announced length leaves out the closing zero. "OPEN B" goes to a hub as "CONNECT 0 6
    // OPEN B" and to a direct sensor as "C 6 OPEN B", each followed by a zero byte.
    const std::string n = std::to_string(command.size());
    d.Input((d.IsHub() ? "CONNECT 0 " + n + " " : "C " + n + " ") + command + '\0', 0);
    std::string out;
    d.Output(out, 0);
    size_t at = 0;
    if (d.IsHub()) {
        // A hub puts a 39-byte acknowledgement before the data. Anything but the padded "CONNECT:
        // Ok." is returned as the result, without its trailing spaces, and the data is not looked
        // at.
        const std::string ack = out.substr(0, 39);
        if (ack != Pad("CONNECT: Ok.")) return ack.substr(0, ack.find_last_not_of(' ') + 1);
        at = 39;
    } else {
        if (out.empty()) return "<nothing>";
        // A direct sensor acknowledges with one byte, zero for success. Byte 5 becomes "status 5",
        // the form the exchange lists expect.
        if (out[0] != '\0') return "status " + std::to_string(static_cast<unsigned char>(out[0]));
        at = 1;
    }
    const std::string rest = out.substr(at);
    // No reply data: nothing more from a hub, a zero length byte from a direct sensor.
    if (want == NONE) return rest == (d.IsHub() ? std::string() : std::string(1, '\0')) ? "" : "<bad>";
    // Data comes as a length byte and then a field of 1 byte for BYTE or 39 for TEXT, so 2 or 40
    // in all. For "100" the length byte is 3 and the rest of the field is dropped.
    const size_t size = want == BYTE ? 2 : 40;
    if (rest.size() != size) return "<" + std::to_string(rest.size()) + " bytes>";
    return rest.substr(1, static_cast<unsigned char>(rest[0]));
}

void Exchanges(SimDevice& d, const std::vector<Exchange>& exchanges) {
    for (const Exchange& e : exchanges)
        EXPECT_EQ(Relay(d, e.command, e.want), e.reply) << (d.IsHub() ? "hub: " : "direct: ") << e.command;
}

// The order matters, because each step works on the table opened before it and the later reads
// expect what the earlier writes left. A count of zero is written as std::string(1, '\0'), since a
// plain literal would end at the zero and compare as empty.
const std::vector<Exchange> READ_WRITE_READ = {
    // The base table as the device file gives it.
    {"OPEN B", NONE, ""},
    {"LENGTH", BYTE, "\x02"},
    {"MIN_VALUE=?", TEXT, "0"},
    {"MAX_VALUE=?", TEXT, "100"},
    {"GET 1", TEXT, "0,0"},
    {"GET 2", TEXT, "4095,100"},
    {"CLOSE", NONE, ""},
    // The user table rewritten: cleared, its range, its points.
    {"OPEN U", NONE, ""},
    {"LENGTH", BYTE, std::string(1, '\0')},
    {"CLEAR", NONE, ""},
    {"MIN_VALUE=10", NONE, ""},
    {"MAX_VALUE=60", NONE, ""},
    {"POINT=0.512,12.5", NONE, ""},
    {"POINT=1.65,35", NONE, ""},
    {"CLOSE", NONE, ""},
    // And read back.
    {"OPEN U", NONE, ""},
    {"LENGTH", BYTE, "\x02"},
    {"MIN_VALUE=?", TEXT, "10"},
    {"MAX_VALUE=?", TEXT, "60"},
    {"GET 1", TEXT, "0.512,12.5"},
    {"GET 2", TEXT, "1.65,35"},
    {"CLOSE", NONE, ""},
    // The base table kept its points.
    {"OPEN B", NONE, ""},
    {"LENGTH", BYTE, "\x02"},
    {"CLOSE", NONE, ""},
};

// Must follow READ_WRITE_READ on the same device, as the user range 10 to 60 is set there. Unknown
// values such as TABLE=X and MODE=Q are acknowledged like valid ones but change nothing, so the
// next query still gives B or A.
const std::vector<Exchange> TABLE_AND_MODE = {
    {"TABLE=?", BYTE, "B"},      {"MIN_VALUE=?", TEXT, "0"},  {"TABLE=U", NONE, ""},
    {"TABLE=?", BYTE, "U"},      {"MIN_VALUE=?", TEXT, "10"},  // the range follows the active table
    {"MAX_VALUE=?", TEXT, "60"}, {"TABLE=B", NONE, ""},       {"MAX_VALUE=?", TEXT, "100"},
    {"TABLE=X", NONE, ""},       {"TABLE=?", BYTE, "B"},      {"MODE=?", BYTE, "L"},
    {"MODE=S", NONE, ""},        {"MODE=?", BYTE, "S"},       {"MODE=A", NONE, ""},
    {"MODE=Q", NONE, ""},        {"MODE=?", BYTE, "A"},       {"RAW", TEXT, "2048"},
    {"ADC_REF", TEXT, "3.3"},    {"ADC_DROP", TEXT, "4096"},  {"GAIN_ST1=?", TEXT, "0"},
    {"GAIN_ST1=5", NONE, ""},    {"GAIN_ST1=?", TEXT, "5"},   {"GAIN_ST2=?", TEXT, "0"},
    {"OUT_OFFSET=?", TEXT, "0"},
};

// The caller passes the rejection in its dialect's form. Relay returns a rejection before it looks
// at the wanted kind, so the kind given for the refused commands has no effect on the result.
std::vector<Exchange> NoTables(const std::string& rejected) {
    std::vector<Exchange> out;
    for (const char* c : {"TABLE=?", "TABLE=U", "OPEN B", "LENGTH", "GET 1", "CLEAR", "POINT=1,2", "CLOSE"})
        out.push_back({c, c == std::string("TABLE=?") || c == std::string("LENGTH") ? BYTE : NONE, rejected});
    // The rest of its commands it still answers.
    out.push_back({"MODE=?", BYTE, "L"});
    out.push_back({"ADC_DROP", TEXT, "4096"});
    // The range can be set and read back even with no table to hold it.
    out.push_back({"MIN_VALUE=5", NONE, ""});
    out.push_back({"MIN_VALUE=?", TEXT, "5"});
    return out;
}

}  // namespace

TEST(SimCalibration, ReadsRewritesAndReadsBackATableInBothDialects) {
    // A new device for each dialect, because the exchanges change the user table, the mode and the
    // gain and expect to start from the device file's values.
    for (bool hub : {true, false}) {
        SimDevice d(hub ? Hub(TABLE_SENSOR) : Direct(TABLE_SENSOR));
        Exchanges(d, READ_WRITE_READ);
        Exchanges(d, TABLE_AND_MODE);
    }
}

TEST(SimCalibration, ASensorWithoutTablesRejectsTheTableCommands) {
    SimDevice hub(Hub("tables = none\n"));
    // Both dialects report the same code 5: a hub inside its error text, a direct sensor as the
    // bare status byte.
    Exchanges(hub, NoTables("CONNECT: Error #18(005)"));
    SimDevice direct(Direct("tables = none\n"));
    Exchanges(direct, NoTables("status 5"));
}

TEST(SimCalibration, DeviceFileKeys) {
    // Spaces around the colon and a trailing comma are accepted, and the comma adds no third
    // point. Points are kept as the text that was written, not as numbers.
    DeviceConfig d = Direct("user_table = 0.1:1, 0.2 : 2,\ntable = U\nmode = S\nparam.GAIN_ST1 = 7\n");
    const CalibrationConfig& c = d.sensors.at(0).calibration;
    EXPECT_TRUE(c.tables);
    ASSERT_EQ(c.user.points.size(), 2u);
    EXPECT_EQ(c.user.points[1], std::make_pair(std::string("0.2"), std::string("2")));
    EXPECT_TRUE(c.base.points.empty());
    SimDevice sensor(d);
    Exchanges(sensor, {{"TABLE=?", BYTE, "U"}, {"MODE=?", BYTE, "S"}, {"GAIN_ST1=?", TEXT, "7"}});

    std::vector<std::string> errors;
    // Five bad values give five errors: an unknown word for tables, a point without a colon, a
    // point with nothing after it, an unknown table and an unknown mode.
    ParseConfig("[device]\nkind=sensor\ntables=maybe\nbase_table=1\nuser_table=1:\ntable=X\nmode=B\n",
                &errors);
    EXPECT_EQ(errors.size(), 5u);
}

namespace {

// Replaces the device code's sleeper for as long as it lives, so waits take no time. Tests declare
// it before their devices: it is then destroyed after them, and no device is left with a dangling
// sleeper.
class NoWaits : public tSleeper {
public:
    NoWaits() { SetDeviceSleeper(this); }
    ~NoWaits() override { SetDeviceSleeper(nullptr); }
    void Sleep(int) override {}
};

// Through the program's own relay: the calibration exchange on a sensor with tables and "TABLE=?" on
// one without.
void Road(tDevice& d, int tablesPort, int plainPort, tDevice& plain) {
    // A failed ASSERT leaves only this helper, not the test that called it, so callers run nothing
    // after it that relies on its success.
    QString reply;
    for (const char* c :
         {"OPEN U", "CLEAR", "MIN_VALUE=10", "POINT=100,1.5", "POINT=200,3", "CLOSE", "OPEN U"})
        ASSERT_TRUE(d.SendSensorCommand(tablesPort, QString::fromLatin1(c), reply, CMD_REPLY_NONE)) << c;
    // The last OPEN U of the loop is still in force here. The count arrives as a character whose
    // code is 2, not as the digit '2', hence the comparison by code.
    ASSERT_TRUE(d.SendSensorCommand(tablesPort, QStringLiteral("LENGTH"), reply, CMD_REPLY_BYTE));
    ASSERT_EQ(reply.size(), 1);
    EXPECT_EQ(reply[0].unicode(), 2);
    ASSERT_TRUE(d.SendSensorCommand(tablesPort, QStringLiteral("GET 2"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(reply.toStdString(), "200,3");
    ASSERT_TRUE(d.SendSensorCommand(tablesPort, QStringLiteral("MIN_VALUE=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(reply.toStdString(), "10");
    ASSERT_TRUE(d.SendSensorCommand(tablesPort, QStringLiteral("CLOSE"), reply, CMD_REPLY_NONE));
    // Opening the user table for editing did not make it the active one, so the answer is still B.
    ASSERT_TRUE(d.SendSensorCommand(tablesPort, QStringLiteral("TABLE=?"), reply, CMD_REPLY_BYTE));
    EXPECT_EQ(reply.toStdString(), "B");

    // On a rejection the call returns false and leaves the full 39-character error text in reply.
    // A directly attached sensor, which sends only a status byte, must yield the same text.
    EXPECT_FALSE(plain.SendSensorCommand(plainPort, QStringLiteral("TABLE=?"), reply, CMD_REPLY_BYTE));
    EXPECT_EQ(reply.size(), 39);
    EXPECT_TRUE(reply.startsWith(QStringLiteral("CONNECT: Error #18(005)"))) << reply.toStdString();
    // The link stays in step.
    ASSERT_TRUE(plain.SendSensorCommand(plainPort, QStringLiteral("MODE=?"), reply, CMD_REPLY_BYTE));
    EXPECT_EQ(reply.toStdString(), "L");
}

}  // namespace

TEST(SimCalibration, ThroughTheDeviceOnAHub) {
    NoWaits sleeper;
    SimPtyHost host(Parse(std::string("[device]\nkind=hub\n[sensor]\nport=0\n") + TABLE_SENSOR +
                          "[sensor]\nport=1\ntables=none\n"));
    tSettings settings;
    tDevice d(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false);
    QString error;
    ASSERT_TRUE(d.Init(error)) << error.toStdString();
    ASSERT_TRUE(d.IsHubMode());
    // One hub serves both roles: port 0 has the tables and port 1 has none.
    Road(d, 0, 1, d);
}

TEST(SimCalibration, ThroughTheDeviceAttachedDirectly) {
    NoWaits sleeper;
    SimPtyHost tables(Direct(TABLE_SENSOR));
    SimPtyHost plain(Direct("tables = none\n"));
    tSettings settings;
    // Set before Init for both ports; the test then expects the device to come up in direct mode.
    for (SimPtyHost* h : {&tables, &plain})
        tSerialPort::SetTestModemStatus(QString::fromStdString(h->SlavePath()), ftdi::MS_RLSD_ON);
    {
        // The inner scope destroys both devices before their ports' test status is set back below.
        tDevice d(QString::fromStdString(tables.DevID()), DEVICE_TYPE_COM, &settings, false);
        tDevice p(QString::fromStdString(plain.DevID()), DEVICE_TYPE_COM, &settings, false);
        QString error;
        ASSERT_TRUE(d.Init(error)) << error.toStdString();
        ASSERT_TRUE(p.Init(error)) << error.toStdString();
        ASSERT_FALSE(d.IsHubMode());
        Road(d, 0, 0, p);
    }
    for (SimPtyHost* h : {&tables, &plain})
        tSerialPort::SetTestModemStatus(QString::fromStdString(h->SlavePath()), -1);
}

// In raw output the stream carries the ADC codes that the active table turns into the wave's values.
TEST(SimCalibration, RawOutputFollowsTheActiveTable) {
    // Each case gives a quantity and the code that the table must map to it, so the table is read
    // backwards.
    struct Case {
        const char* what;
        const char* keys;
        double quantity;
        double code;
    };
    // With 0:0 and 4095:100, quantity 50 lies at 2047.5 and gives the whole code 2048. Outside the
    // points the nearest segment is extended: 100:0 to 200:10 rises 10 per 100 codes, so -5 gives
    // 50, and 200:10 to 300:15 rises 5 per 100, so 20 gives 400. A single point forms no segment,
    // and the quantity passes unchanged.
    const Case cases[] = {
        {"codes, inside", "base_table = 0:0, 4095:100\n", 50, 2048},
        {"codes, the first segment continued", "base_table = 100:0, 200:10, 300:15\n", -5, 50},
        {"codes, the last segment continued", "base_table = 100:0, 200:10, 300:15\n", 20, 400},
        {"points in any order", "base_table = 300:15, 100:0, 200:10\n", 12.5, 250},
        {"the user table when active", "base_table = 0:0, 4095:100\nuser_table = 0:0, 1000:10\ntable = U\n",
         5, 500},
        {"volts at the reference", "base_table = 0:0, 3.3:100\ndate = 01/09/2024\n", 50, 2048},
        {"no table to invert", "base_table = 0:5\n", 7.25, 7.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SensorConfig s = Hub(c.keys).sensors.at(0);
        // The second argument is true when the sensor's date contains a dot. The slashes in
        // 01/09/2024 make it false for the case whose table is in volts.
        EXPECT_DOUBLE_EQ(RawOutput(s.calibration, s.date.find('.') != std::string::npos, c.quantity), c.code);
    }
    // The stream itself: whole codes in MODE=A, quantities otherwise.
    DeviceConfig d =
        Direct("wave = const\noffset = 25\ndecimals = 2\nbase_table = 0:0, 4095:100\nmode = A\n");
    SimSensor sensor(d.sensors.at(0));
    // A quarter of 4095 is 1023.75, sent as 1024 without decimals. The wave is constant, so after
    // MODE=L the same instant gives 25 with its two decimals, and only the mode accounts for the
    // change.
    EXPECT_EQ(sensor.Sample(0), EncodeDecimal(1024, 0));
    EXPECT_EQ(sensor.Command("MODE=L").kind, SimSensor::Reply::None);
    EXPECT_EQ(sensor.Sample(0), EncodeDecimal(25, 2));
}
