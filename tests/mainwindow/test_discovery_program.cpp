// The real program finds simulated sensors with no change to its code: a program folder with the
// stand-in FTDI driver simulating a hub, and a pseudo-terminal with a directly attached sensor given
// as the test's serial port. The scripted run checks rows and writes what the program shows.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "SimProgram.h"
#include "SimPtyHost.h"

TEST(Program, FindsTheHubAndTheDirectSensorAndOpensTheirWindows) {
    SimProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Lay("Timeout=300\r\nUseFTDI=1\r\nUseCDC=1\r\nIgnoreCD=1\r\n",
                                        "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
                                        "[sensor]\nport = 0\nmodel = F727\nserial = 00000011\ncaption = T0\n"
                                        "[sensor]\nport = 1\nstate = NULL\n"
                                        "[sensor]\nport = 2\nmodel = V647\nserial = 00000012\ncaption = U2\n"
                                        "[sensor]\nport = 3\nstate = NULL\n"));
    sim::DeviceConfig direct;
    direct.hub = false;
    sim::SensorConfig sensor;
    sensor.model = "G747";
    sensor.coding = "digital";
    sensor.caption = "D4";
    direct.sensors = {sensor};
    sim::SimPtyHost pty(direct);
    // Rows are checked as they are made; the script takes one away and puts it back.
    ASSERT_NO_FATAL_FAILURE(
        program.Run("0 wait listed\n"
                    "+0 wait idle\n"
                    "+0 state before.json\n"
                    "+0 uncheck 2\n"
                    "+0 check 3\n"
                    "+0 state unchecked.json\n"
                    "+0 check 2\n"
                    "+0 wait idle\n"
                    "+0 state after.json\n"
                    "+0 quit\n",
                    QString::fromStdString(pty.SlavePath())));
    EXPECT_EQ(program.Read("boxes.txt"), QByteArray());

    auto state = [&](const char* name) { return program.State(name); };
    // "caption tag device:port" per window.
    auto windows = [](const QJsonObject& s) {
        QStringList list;
        for (const QJsonValue w : s[QStringLiteral("windows")].toArray())
            list << QStringLiteral("%1 [%2] %3:%4")
                        .arg(w[QStringLiteral("caption")].toString())
                        .arg(w[QStringLiteral("tag")].toInt())
                        .arg(w[QStringLiteral("channel")][QStringLiteral("device")].toInt())
                        .arg(w[QStringLiteral("channel")][QStringLiteral("port")].toInt());
        return list;
    };
    const QStringList listed = {"0 F727 +", "1 NULL -", "2 V647 +", "3 NULL -", "4 G747 +"};
    const QJsonObject before = state("before.json");
    EXPECT_EQ(Rows(before), listed);
    EXPECT_EQ(windows(before), QStringList({"0 : F727 [0] 0:0", "2 : V647 [2] 0:2", "4 : G747 [4] 1:0"}));
    const QJsonObject unchecked = state("unchecked.json");
    EXPECT_EQ(Rows(unchecked), QStringList({"0 F727 +", "1 NULL -", "2 V647 -", "3 NULL -", "4 G747 +"}));
    EXPECT_EQ(windows(unchecked), QStringList({"0 : F727 [0] 0:0", "4 : G747 [4] 1:0"}));
    const QJsonObject after = state("after.json");
    EXPECT_EQ(Rows(after), listed);
    EXPECT_EQ(windows(after), QStringList({"0 : F727 [0] 0:0", "4 : G747 [4] 1:0", "2 : V647 [2] 0:2"}));

    // Each window asked its own sensor about itself as it opened.
    const std::vector<std::string> requests = pty.Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.find("CAPTION=?") != std::string::npos; }));
    // The empty port's row did not take the tick.
    EXPECT_TRUE(program.Read("tarvel.log").contains("Script: +0 check 3: refused"));
    EXPECT_TRUE(program.Read("tarvel.log").contains("Script: +0 uncheck 2: unchecked"));
    EXPECT_TRUE(program.Read("tarvel.log").contains("Script: +0 check 2: checked"));
}
