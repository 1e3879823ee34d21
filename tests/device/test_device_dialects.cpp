// The two command dialects exchange for exchange: request bytes, replies, read time-outs, results.
#include <gtest/gtest.h>

#include <functional>

#include "DeviceTestSupport.h"
#include "Exceptions.h"
#include "ScriptedLink.h"

namespace {

// Builds one reply record of exactly 39 bytes: longer text is cut, shorter text gets trailing
// blanks, so "JUSTNAME" becomes 8 letters and 31 blanks.
std::string Pad(const std::string& s) {
    std::string r = s.substr(0, 39);
    r.resize(39, ' ');
    return r;
}
// Adds the terminating zero that goes out with a text request. It has to be a char: a "\0" literal
// would be taken as an empty C string and add nothing.
std::string Z(const std::string& s) {
    return s + '\0';
}
// Takes ints so that values above 127, such as the count 200, can be listed without a narrowing
// error. B({0}) gives a string of one zero byte, not an empty one.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}
std::string Str(const QString& s) {
    return s.toStdString();
}
// Puts bars between the fields, so that a blank kept in a field or a field that stayed empty shows
// when results are compared.
std::string Info(const tDeviceInfo& i) {
    return Str(i.Name + u'|' + i.Version + u'|' + i.Date + u'|' + QString::number(i.PortCount) + u'|' +
               i.Serial + u'|' + i.Speed);
}

struct Exchange {
    const char* name;
    bool hub;
    // A pair with an empty request stands for bytes that arrive without anything being sent, an
    // empty reply for a device that stays silent.
    std::vector<std::pair<std::string, std::string>> script;  // request -> reply
    // Makes the calls under test and folds their outcomes into one string, so that rows calling
    // quite different methods can share one comparison.
    std::function<std::string(tDevice&)> run;
    std::string result;
    std::vector<int> timeouts;  // every read's total time-out, empty commands included
};

// Sends the command to port 0 and returns success and reply text together. The request carries the
// command's length in front of it: MIN_VALUE=? has 11 characters, so a hub gets CONNECT 0 11
// MIN_VALUE=? and a direct sensor C 11 MIN_VALUE=?.
std::string Relay(tDevice& d, const char* command, int length) {
    // Preset so that a row can tell a reply left alone from one that was emptied or filled: a
    // silent hub leaves this word in place, while a silent direct sensor has it replaced by an
    // error text.
    QString reply = QStringLiteral("unchanged");
    // The length picks how the data is taken: 39 for text, 1 for a single byte, 0 for none, -1 for
    // as many bytes as the count byte says. Text comes in one read with its count, so "1.5" padded
    // to 39 bytes with a count of 3 gives "1.5". With -1 the count is read first and the data
    // after it, which costs one more time-out unless the count is 0.
    const bool ok = d.SendSensorCommand(0, QString::fromLatin1(command), reply, length);
    return (ok ? "true|" : "false|") + Str(reply);
}

// Serves hub and direct rows alike. A hub answers with text and a sensor with a status byte, but
// status 0 comes back as the hub's own text, "BOOT: Ok." padded to 39.
std::string Boot(tDevice& d) {
    QString reply;
    const bool ok = d.WriteFirmwareBlock(256, QStringLiteral("0A0B"), reply);
    return (ok ? "true|" : "false|") + Str(reply);
}

std::string Yes(bool b) {
    return b ? "true" : "false";
}

// Byte i holds the value i, which is what a correct TEST reply contains. It must stay above
// kExchanges: both are built at start-up in the order they stand here, and the table copies the
// pattern while it is being built.
const std::string kTestPattern = [] {
    std::string s(256, '\0');
    for (int i = 0; i < 256; ++i) s[i] = static_cast<char>(i);
    return s;
}();

// In a hub row that sends a request, the first 500 belongs to the read after the empty command and
// the later values to the reads of the reply. Direct rows have no such leading entry. A list
// shorter than that of the successful row shows that a failure ended the reading early.
const std::vector<Exchange> kExchanges = {
    // Hub mode: every request after an empty command, replies of 39 bytes.
    {"hub INFO split at TABs",
     true,
     {{Z("INFO"), Pad("HUB4\t1,0\t01.09.2024\t4\t77\t0")}},
     [](tDevice& d) {
         tDeviceInfo i;
         // The second argument asks for the exchange to be written to the traffic log, which
         // TrafficLogLines checks.
         const bool ok = d.GetInfo(i, true);
         // The reply contains TABs, so the comma in "1,0" does not split the version. The blanks
         // that pad the record are gone from the last field.
         return Yes(ok) + "|" + Info(i);
     },
     "true|HUB4|1,0|01.09.2024|4|77|0",
     {500, 500}},
    // A reply that does not read as a hub's description takes no hub with no ports: it is refused.
    {"hub INFO without separators",
     true,
     {{Z("INFO"), Pad("JUSTNAME")}},
     [](tDevice& d) {
         tDeviceInfo i;
         const bool ok = d.GetInfo(i, true);
         // The name stays empty after a refusal, so no text from the rejected reply is passed on
         // as a device name.
         return Yes(ok) + "|" + Yes(d.IsInfoUnrecognised()) + "|" + Str(d.GetInfoName());
     },
     "false|true|",
     {500, 500}},
    {"hub INFO port count not a number",
     true,
     {{Z("INFO"), Pad("H,1,2,x,5,6")}},
     [](tDevice& d) {
         tDeviceInfo i;
         const bool ok = d.GetInfo(i, true);
         // The fourth field is the port count. Here it is "x", and the whole description is
         // refused instead of the count being taken as 0.
         return Yes(ok) + "|" + Yes(d.IsInfoUnrecognised()) + "|" + Str(d.GetInfoName());
     },
     "false|true|",
     {500, 500}},
    {"hub INFO with control characters",
     true,
     {{Z("INFO"), Pad(B({'H', 1, ',', '1', ',', '2', ',', '4'}))}},
     [](tDevice& d) {
         tDeviceInfo i;
         const bool ok = d.GetInfo(i, true);
         // The fields are otherwise sound, with a port count of 4, so the byte 1 after the H is
         // what gets this reply refused.
         return Yes(ok) + "|" + Yes(d.IsInfoUnrecognised());
     },
     "false|true",
     {500, 500}},
    {"hub INFO port count with blanks around it",
     true,
     {{Z("INFO"), Pad("HUB4, 2.0, 01.09.2024, 4 , 9, 0")}},
     [](tDevice& d) {
         tDeviceInfo i;
         const bool ok = d.GetInfo(i, true);
         // Blanks around the port count are tolerated, so " 4 " is read as 4. The text fields keep
         // their leading blank, as " 2.0" shows.
         return Yes(ok) + "|" + Yes(d.IsInfoUnrecognised()) + "|" + Info(i);
     },
     "true|false|HUB4| 2.0| 01.09.2024|4| 9| 0",
     {500, 500}},
    {"hub INFO short reply",
     true,
     {{Z("INFO"), "HUB4"}},
     [](tDevice& d) {
         tDeviceInfo i;
         const bool ok = d.GetInfo(i, true);
         // Four bytes instead of 39 make the request fail, and nothing of "HUB4" reaches the name.
         return Yes(ok) + "|" + Str(d.GetInfoName());
     },
     "false|",
     {500, 500}},
    {"hub RESET",
     true,
     {{Z("RESET"), Pad("RESET: Ok. and more")}},
     [](tDevice& d) { return Yes(d.Reset()); },
     "true",
     {500, 6000}},
    {"hub RESET checked at the first character",
     true,
     {{Z("RESET"), Pad(" RESET: Ok.")}},
     [](tDevice& d) { return Yes(d.Reset()); },
     "false",
     {500, 6000}},
    {"hub FREQ",
     true,
     {{Z("FREQ 1 10000"), Pad("FREQ: Ok.")}},
     [](tDevice& d) { return Yes(d.SetFreq(1, 10000)); },
     "true",
     {500, 500}},
    {"hub CONNECT text",
     true,
     {{Z("CONNECT 0 11 MIN_VALUE=?"), Pad("CONNECT: Ok.") + B({3}) + Pad("1.5")}},
     [](tDevice& d) { return Relay(d, "MIN_VALUE=?", 39); },
     "true|1.5",
     {500, 200, 600}},
    {"hub CONNECT acknowledgement followed by a letter",
     true,
     {{Z("CONNECT 0 6 FREQ=?"), Pad("CONNECT: Ok.x")}},
     [](tDevice& d) { return Relay(d, "FREQ=?", 39); },
     "false|" + Pad("CONNECT: Ok.x"),
     {500, 200}},
    {"hub CONNECT without reply data",
     true,
     {{Z("CONNECT 0 10 FREQ=10000"), Pad("CONNECT: Ok.")}},
     [](tDevice& d) { return Relay(d, "FREQ=10000", 0); },
     "true|" + Pad("CONNECT: Ok."),
     {500, 200}},
    {"hub CONNECT one byte",
     true,
     {{Z("CONNECT 0 3 GET"), Pad("CONNECT: Ok.") + B({1, 'Z'})}},
     [](tDevice& d) { return Relay(d, "GET", 1); },
     "true|Z",
     {500, 200, 600}},
    {"hub CONNECT variable",
     true,
     {{Z("CONNECT 0 3 RAW"), Pad("CONNECT: Ok.") + B({3}) + "abc"}},
     [](tDevice& d) { return Relay(d, "RAW", -1); },
     "true|abc",
     {500, 200, 600, 600}},
    {"hub CONNECT variable of length 0",
     true,
     {{Z("CONNECT 0 3 RAW"), Pad("CONNECT: Ok.") + B({0})}},
     [](tDevice& d) { return Relay(d, "RAW", -1); },
     "true|",
     {500, 200, 600}},
    {"hub CONNECT no reply keeps the reply",
     true,
     {{Z("CONNECT 0 3 RAW"), ""}},
     [](tDevice& d) { return Relay(d, "RAW", -1); },
     "false|unchanged",
     {500, 200}},
    {"hub CONNECT length beyond what was read",
     true,
     {{Z("CONNECT 0 6 FREQ=?"), Pad("CONNECT: Ok.") + B({50}) + Pad("1")}},
     [](tDevice& d) { return Relay(d, "FREQ=?", 39); },
     "false|" + Pad("CONNECT: Ok."),
     {500, 200, 600}},
    {"hub CONNECT variable length beyond the buffer",
     true,
     {{Z("CONNECT 0 3 RAW"), Pad("CONNECT: Ok.") + B({200}) + std::string(200, 'x')}},
     [](tDevice& d) { return Relay(d, "RAW", -1); },
     "false|" + Pad("CONNECT: Ok."),
     {500, 200, 600}},
    {"hub BOOT",
     true,
     {{Z("BOOT 256 0A0B"), Pad("BOOT: Ok.")}},
     Boot,
     "true|" + Pad("BOOT: Ok."),
     {500, 1500}},
    {"hub BOOT unanswered", true, {{Z("BOOT 256 0A0B"), ""}}, Boot, "false|BOOT Failed.", {500, 1500}},
    {"hub TEST",
     true,
     {{Z("TEST"),
       [] {
           // Works on a copy, as the pattern is constant. Changing byte 7 to 0 makes a single
           // mismatch, so the report has one line with the expected 7 and the received 0.
           std::string s = kTestPattern;
           s[7] = 0;
           return s;
       }()}},
     [](tDevice& d) { return Str(d.Test()); },
     "Ожидалось: 7 Получено: 0\r\n",
     {500, 1000}},
    {"hub TEST right",
     true,
     {{Z("TEST"), kTestPattern}},
     [](tDevice& d) { return Str(d.Test()); },
     "",
     {500, 1000}},
    {"hub TEST unanswered",
     true,
     {{Z("TEST"), ""}},
     [](tDevice& d) { return Str(d.Test()); },
     "Send \"TEST\" failed.",
     {500, 1000}},
    {"serial number cut to eight",
     true,
     {{Z("N 12345678"), B({0})}},
     [](tDevice& d) {
         // The ninth character is dropped, so 123456789 goes out as N 12345678. The answer is one
         // byte even in hub mode, not a 39-byte record.
         d.SetSerialNumber(QStringLiteral("123456789"));
         // The string only says that the call returned; the row is decided by the request bytes,
         // which ExchangeTable compares.
         return std::string("done");
     },
     "done",
     {500, 500}},
    {"serial number filled with zeros",
     false,
     {{Z("N 00001234"), B({0})}},
     [](tDevice& d) {
         // Short numbers are filled on the left, so 1234 goes out as 00001234.
         d.SetSerialNumber(QStringLiteral("1234"));
         return std::string("done");
     },
     "done",
     {500}},
    {"empty serial number",
     false,
     {{Z("N 00000000"), B({0})}},
     [](tDevice& d) {
         // A null string is filled like a short one and gives eight zeros; it does not suppress
         // the request.
         d.SetSerialNumber(QString());
         return std::string("done");
     },
     "done",
     {500}},
    {"text request, pure read",
     true,
     {{"", "hello"}},
     [](tDevice& d) {
         QString r;
         // An empty request text means read without writing. Even in hub mode no empty command
         // goes first, so the list holds just this call's own 300.
         const bool ok = d.SendTextRequest(QString(), 5, 300, r);
         return Yes(ok) + "|" + Str(r);
     },
     "true|hello",
     {300}},
    {"text request",
     false,
     {{Z("PING"), "pong"}},
     [](tDevice& d) {
         QString r;
         const bool ok = d.SendTextRequest(QStringLiteral("PING"), 4, 700, r);
         return Yes(ok) + "|" + Str(r);
     },
     "true|pong",
     {700}},

    // Direct mode: a status byte first.
    {"direct INFO",
     false,
     {{Z("I"), B({0}) + Pad("D012,3.0,01.09.2024,2,777,115200")}},
     [](tDevice& d) {
         tDeviceInfo i;
         const bool ok = d.GetInfo(i, true);
         // One description with 2 ports has to give 1 for GetPortCount(false) and 2 for
         // GetPortCount(true).
         return Yes(ok) + "|" + Info(i) + "|" + std::to_string(d.GetPortCount(false)) + "|" +
                std::to_string(d.GetPortCount(true)) + "|" + std::to_string(d.GetSpeed());
     },
     "true|D012|3.0|01.09.2024|2|777|115200|1|2|115200",
     {1500, 1000}},
    // A sensor that answers its identification, but not with a description, is named as one whose
    // reply is not recognised; one that does not answer is not.
    {"direct INFO with a bad status",
     false,
     {{Z("I"), B({5}) + Pad("D012")}},
     [](tDevice& d) {
         tDeviceInfo i;
         const bool ok = d.GetInfo(i, true);
         // Status 5 ends the exchange before the description is read, which is why this row has
         // one time-out and the successful one has two.
         return Yes(ok) + "|" + Yes(d.IsInfoUnrecognised());
     },
     "false|true",
     {1500}},
    {"direct INFO with control characters",
     false,
     {{Z("I"), B({0}) + Pad(B({'D', 1, ',', '1', ',', '2', ',', '4'}))}},
     [](tDevice& d) {
         tDeviceInfo i;
         const bool ok = d.GetInfo(i, true);
         // Status 0 lets the description be read, and it is then refused for its content, hence
         // both time-outs.
         return Yes(ok) + "|" + Yes(d.IsInfoUnrecognised()) + "|" + Str(d.GetInfoName());
     },
     "false|true|",
     {1500, 1000}},
    {"direct INFO unanswered",
     false,
     {{Z("I"), ""}},
     [](tDevice& d) {
         tDeviceInfo i;
         const bool ok = d.GetInfo(i, true);
         return Yes(ok) + "|" + Yes(d.IsInfoUnrecognised());
     },
     "false|false",
     {1500}},
    {"direct RESET", false, {{Z("R"), B({0})}}, [](tDevice& d) { return Yes(d.Reset()); }, "true", {1000}},
    {"direct RESET refused",
     false,
     {{Z("R"), B({1})}},
     [](tDevice& d) { return Yes(d.Reset()); },
     "false",
     {1000}},
    {"direct FREQ sends no port",
     false,
     {{Z("F 10000"), B({0})}},
     [](tDevice& d) { return Yes(d.SetFreq(2, 10000)); },
     "true",
     {500}},
    {"direct CONNECT text",
     false,
     {{Z("C 11 MIN_VALUE=?"), B({0, 3}) + Pad("1.5")}},
     [](tDevice& d) { return Relay(d, "MIN_VALUE=?", 39); },
     "true|1.5",
     {1000, 1000}},
    {"direct CONNECT status 3",
     false,
     {{Z("C 6 FREQ=?"), B({3})}},
     [](tDevice& d) { return Relay(d, "FREQ=?", 39); },
     "false|" + Pad("CONNECT: Error #18(003)"),
     {1000}},
    {"direct CONNECT unanswered",
     false,
     {{Z("C 6 FREQ=?"), ""}},
     [](tDevice& d) { return Relay(d, "FREQ=?", 39); },
     "false|" + Pad("CONNECT: Error #14"),
     {1000}},
    {"direct CONNECT without reply data",
     false,
     {{Z("C 10 FREQ=10000"), B({0, 0})}},
     [](tDevice& d) { return Relay(d, "FREQ=10000", 0); },
     "true|",
     {1000, 1000}},
    {"direct CONNECT announcing bytes never read",
     false,
     {{Z("C 10 FREQ=10000"), B({0, 5})}},
     [](tDevice& d) { return Relay(d, "FREQ=10000", 0); },
     "true|",
     {1000, 1000}},
    {"direct CONNECT variable",
     false,
     {{Z("C 3 RAW"), B({0, 2}) + "ok"}},
     [](tDevice& d) { return Relay(d, "RAW", -1); },
     "true|ok",
     {1000, 1000, 1000}},
    {"direct BOOT", false, {{Z("B 256 0A0B"), B({0})}}, Boot, "true|" + Pad("BOOT: Ok."), {1500}},
    {"direct BOOT status 2", false, {{Z("B 256 0A0B"), B({2})}}, Boot, "false|BOOT: Error #18(002)", {1500}},
    {"direct BOOT unanswered", false, {{Z("B 256 0A0B"), ""}}, Boot, "false|BOOT: Error #14", {1500}},
};

}  // namespace

TEST(DeviceDialects, ExchangeTable) {
    for (const Exchange& x : kExchanges) {
        SCOPED_TRACE(x.name);
        // A fresh device for each row keeps recorded traffic and unread bytes of one row out of
        // the next.
        ScriptedDevice d(x.hub);
        std::vector<std::string> expected;
        for (const auto& [request, reply] : x.script) {
            d.line->Expect(request, reply);
            // A pure read sends nothing, so it must not count as a request; otherwise the
            // comparisons with requests and emptyCommands would be off by one.
            if (!request.empty()) expected.push_back(request);
        }
        // Has to run before the checks below, as it makes the exchange whose traffic they read
        // from d.line.
        EXPECT_EQ(x.run(d), x.result);
        EXPECT_EQ(d.line->requests, expected);
        EXPECT_EQ(d.line->readTimeouts, x.timeouts);
        // Hub requests go out one byte per write after an empty command; direct ones in one write.
        const size_t written = d.line->writeSizes.size();
        if (x.hub) {
            EXPECT_EQ(d.line->emptyCommands, static_cast<int>(expected.size()));
            // INFO with its zero byte is thus sent as five writes of one byte, not as one write of
            // five.
            for (uint32_t size : d.line->writeSizes) EXPECT_EQ(size, 1u);
        } else {
            EXPECT_EQ(d.line->emptyCommands, 0);
            EXPECT_EQ(written, expected.size());
        }
    }
}

TEST(DeviceDialects, ListWalksThePortsThatHoldSensors) {
    ScriptedDevice d(true);
    // Four records of 39 bytes, 156 in all, are taken in one read. NULL and ERROR mark ports that
    // are not asked for their ID.
    d.line->Expect(Z("LIST"), Pad("0:T045") + Pad("1:NULL") + Pad("2:V347") + Pad("3:ERROR"));
    d.line->Expect(Z("ID 0"), Pad("T045,1.0,2024,0,11,0"));
    d.line->Expect(Z("ID 2"), Pad("V347,1.1,2024,0,22,0"));
    tDeviceInfo hub;
    // The caller's port count, not the LIST reply, sets how many records are read.
    hub.PortCount = 4;
    std::map<unsigned char, tInfo> ports;
    ASSERT_TRUE(d.GetList(hub, ports));
    EXPECT_EQ(d.line->requests, (std::vector<std::string>{Z("LIST"), Z("ID 0"), Z("ID 2")}));
    // 500 and 2000 belong to the empty command and LIST, then a pair of 500s to each of the two ID
    // requests.
    EXPECT_EQ(d.line->readTimeouts, (std::vector<int>{500, 2000, 500, 500, 500, 500}));
    // Ports without a sensor get an entry too. A wrong size has to stop the test here, because
    // ports[3] would quietly insert an empty entry if the key were absent.
    ASSERT_EQ(ports.size(), 4u);
    EXPECT_EQ(Info(ports[0]), "T045|1.0|2024|0|11|0");
    EXPECT_EQ(Str(ports[1].Name), "NULL");
    EXPECT_EQ(Str(ports[2].Serial), "22");
    EXPECT_EQ(Str(ports[3].Name), "ERROR");
}

TEST(DeviceDialects, ListEdges) {
    {  // A failing ID ends the walk.
        ScriptedDevice d(true);
        // No answer is scripted for ID 0, so the walk fails there and the sensor on port 2 is not
        // asked.
        d.line->Expect(Z("LIST"), Pad("0:T045") + Pad("1:NULL") + Pad("2:V347") + Pad("3:NULL"));
        tDeviceInfo hub;
        hub.PortCount = 4;
        std::map<unsigned char, tInfo> ports;
        EXPECT_FALSE(d.GetList(hub, ports));
        EXPECT_EQ(d.line->requests, (std::vector<std::string>{Z("LIST"), Z("ID 0")}));
    }
    {  // No ports: LIST goes out, nothing is read.
        ScriptedDevice d(true);
        tDeviceInfo hub;
        std::map<unsigned char, tInfo> ports;
        EXPECT_TRUE(d.GetList(hub, ports));
        EXPECT_TRUE(ports.empty());
        EXPECT_EQ(d.line->requests, std::vector<std::string>{Z("LIST")});
        // The single 500 is the empty command's read; the 2000 of a LIST read is absent.
        EXPECT_EQ(d.line->readTimeouts, std::vector<int>{500});
    }
    {  // A hub claiming more than four ports is walked over four.
        ScriptedDevice d(true);
        // Five records are on offer and the hub claims nine, but the fifth must not reach the map.
        d.line->Expect(Z("LIST"), Pad("0:NULL") + Pad("1:NULL") + Pad("2:NULL") + Pad("3:NULL") + Pad("4:X"));
        tDeviceInfo hub;
        hub.PortCount = 9;
        std::map<unsigned char, tInfo> ports;
        EXPECT_TRUE(d.GetList(hub, ports));
        EXPECT_EQ(ports.size(), 4u);
        // With four NULL ports no ID request follows, so the LIST read is the last one.
        EXPECT_EQ(d.line->readTimeouts.back(), 2000);
    }
    {  // Direct mode lists itself on port 0.
        ScriptedDevice d(false);
        // The sensor's own identification takes the place of LIST, and it is entered even though
        // it states 0 ports.
        d.line->Expect(Z("I"), B({0}) + Pad("D012,3.0,2024,0,777,38400"));
        tDeviceInfo unused;
        std::map<unsigned char, tInfo> ports;
        EXPECT_TRUE(d.GetList(unused, ports));
        ASSERT_EQ(ports.size(), 1u);
        EXPECT_EQ(Str(ports[0].Name), "D012");
    }
}

TEST(DeviceDialects, PureReadInHubModeSendsNothing) {
    ScriptedDevice d(true);
    d.line->Expect("", "abc");
    QString reply;
    EXPECT_TRUE(d.SendTextRequest(QString(), 3, 500, reply));
    EXPECT_TRUE(d.line->writeSizes.empty());
    // A purge would throw away the very bytes that a pure read is meant to collect.
    EXPECT_TRUE(d.line->purges.empty());
    EXPECT_EQ(d.line->emptyCommands, 0);
    // A request without reply leaves the read time-out as it was.
    ScriptedDevice direct(false);
    direct.line->timeouts.ReadTotalTimeoutConstant = 1234;
    // With a reply count of 0 no read is set up, so the 77 must not replace the 1234 stored above.
    direct.SendTextRequest(QStringLiteral("X"), 0, 77, reply);
    EXPECT_EQ(direct.line->timeouts.ReadTotalTimeoutConstant, 1234u);
}

TEST(DeviceDialects, TestIsRefusedInDirectMode) {
    ScriptedDevice d(false);
    try {
        d.Test();
        // Reached if Test returns instead of throwing; without it a missing refusal would pass
        // unnoticed.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Тестирование не поддерживается данным устройством."));
    }
    // The refusal has to come before any traffic, so the device sees nothing of the attempt.
    EXPECT_TRUE(d.line->writeSizes.empty());
}

TEST(DeviceDialects, TrafficLogLines) {
    TestFolder folder;
    TestLog log(folder);
    ScriptedDevice d(true);
    // Ten characters, so the padded record ends in the 29 blanks that are rebuilt for reply below.
    const std::string described = "HUB4,1,2,4";
    d.line->Expect(Z("INFO"), Pad(described));
    tDeviceInfo info;
    ASSERT_TRUE(d.GetInfo(info, true));
    QStringList lines;
    // Drops the 24 characters of the time stamp, which differ from run to run.
    for (const QString& l : log.Text().split(QStringLiteral("\r\n"))) lines << l.mid(24);
    const QString reply = QString::fromStdString(described) + QString(29, u' ');
    QString replyHex;
    for (const QChar c : reply)
        replyHex +=
            QStringLiteral("0x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0') + u' ';
    // The hub request is logged as one write of 5 bytes, although it leaves byte by byte. The
    // empty command before it is logged under FIX and reads 39 bytes of its own.
    const QStringList expected = {
        QStringLiteral("FIX: Empty command"),
        QStringLiteral("FIX: write success"),
        QStringLiteral("FIX: read bytes 39"),
        QStringLiteral("SEND: purge comm"),
        QStringLiteral("SEND: write bytes 5"),
        QStringLiteral("SEND: HEX 0x49 0x4E 0x46 0x4F 0x00 "),
        QStringLiteral("SEND: BIN 'INFO") + QChar(0) + u'\'',
        QStringLiteral("SEND: request written"),
        QStringLiteral("RECV: try to read bytes 39"),
        QStringLiteral("RECV: read bytes 39"),
        QStringLiteral("RECV: HEX ") + replyHex,
        QStringLiteral("RECV: BIN '") + reply + u'\'',
        QString(),
    };
    // Compares the first 13 lines; whatever the log holds after them is not checked.
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    // Without the flag nothing is written.
    const QString before = log.Text();
    d.line->Expect(Z("INFO"), Pad(described));
    ASSERT_TRUE(d.GetInfo(info, false));
    EXPECT_EQ(log.Text(), before);
}
