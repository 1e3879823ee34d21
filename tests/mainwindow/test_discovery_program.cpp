// The real program finds simulated sensors with no change to its code: a program folder with the
// stand-in FTDI driver simulating a hub, and a pseudo-terminal with a directly attached sensor given
// as the test's serial port. The scripted run checks rows and writes what the program shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "SimPtyHost.h"

TEST(Program, FindsTheHubAndTheDirectSensorAndOpensTheirWindows) {
    QTemporaryDir folder;
    QTemporaryDir runtime;
    ASSERT_TRUE(folder.isValid() && runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto path = [&](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVEL_EXE), path("tarvel")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARVEL_STANDIN_FTDI), path("libftd2xx.so")));
    write("tarvel.cfg", "Timeout=300\r\nUseFTDI=1\r\nUseCDC=1\r\nIgnoreCD=1\r\n");
    write("tarvel-sim.txt",
          "[device]\ntransport = ftdi\nid = 4097\nkind = hub\nports = 4\n"
          "[sensor]\nport = 0\nmodel = F727\nserial = 00000011\ncaption = T0\n"
          "[sensor]\nport = 1\nstate = NULL\n"
          "[sensor]\nport = 2\nmodel = V647\nserial = 00000012\ncaption = U2\n"
          "[sensor]\nport = 3\nstate = NULL\n");
    sim::DeviceConfig direct;
    direct.hub = false;
    sim::SensorConfig sensor;
    sensor.model = "G747";
    sensor.coding = "digital";
    sensor.caption = "D4";
    direct.sensors = {sensor};
    sim::SimPtyHost pty(direct);
    // Rows are checked as they are made; the script takes one away and puts it back.
    write("script.txt",
          "1000 state before.json\n"
          "1100 uncheck 2\n"
          "1200 check 3\n"
          "1300 state unchecked.json\n"
          "1400 check 2\n"
          "1500 state after.json\n"
          "1600 quit\n");

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TARVEL_TEST_ANSWERS"), QString());
    env.insert(QStringLiteral("TARVEL_TEST_RECORD"), path("boxes.txt"));
    env.insert(QStringLiteral("TARVEL_TEST_SCRIPT"), path("script.txt"));
    env.insert(QStringLiteral("TARVEL_TEST_TTYS"), QString::fromStdString(pty.SlavePath()));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder.path());
    p.start(path("tarvel"), {QStringLiteral("-ID:1"), QStringLiteral("-LOG")});
    ASSERT_TRUE(p.waitForStarted());
    const bool finished = p.waitForFinished(120000);  // a bound, not a measurement
    if (!finished) p.kill();
    ASSERT_TRUE(finished) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0);
    QFile boxes(path("boxes.txt"));
    ASSERT_TRUE(boxes.open(QIODevice::ReadOnly));
    EXPECT_EQ(boxes.readAll(), QByteArray());

    auto state = [&](const char* name) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return QJsonDocument::fromJson(f.readAll()).object();
    };
    // "caption name checked" per row; "caption tag device:port" per window.
    auto rows = [](const QJsonObject& s) {
        QStringList list;
        for (const QJsonValue r : s[QStringLiteral("rows")].toArray())
            list << QStringLiteral("%1 %2 %3")
                        .arg(r[QStringLiteral("caption")].toString(),
                             r[QStringLiteral("subitems")].toArray()[0].toString(),
                             r[QStringLiteral("checked")].toBool() ? "+" : "-");
        return list;
    };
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
    EXPECT_EQ(rows(before), listed);
    EXPECT_EQ(windows(before), QStringList({"0 : F727 [0] 0:0", "2 : V647 [2] 0:2", "4 : G747 [4] 1:0"}));
    const QJsonObject unchecked = state("unchecked.json");
    EXPECT_EQ(rows(unchecked), QStringList({"0 F727 +", "1 NULL -", "2 V647 -", "3 NULL -", "4 G747 +"}));
    EXPECT_EQ(windows(unchecked), QStringList({"0 : F727 [0] 0:0", "4 : G747 [4] 1:0"}));
    const QJsonObject after = state("after.json");
    EXPECT_EQ(rows(after), listed);
    EXPECT_EQ(windows(after), QStringList({"0 : F727 [0] 0:0", "4 : G747 [4] 1:0", "2 : V647 [2] 0:2"}));

    // Each window asked its own sensor about itself as it opened.
    const std::vector<std::string> requests = pty.Requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.find("CAPTION=?") != std::string::npos; }));
    QFile log(path("tarvel.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Script: 1200 check 3: checked"));
}
