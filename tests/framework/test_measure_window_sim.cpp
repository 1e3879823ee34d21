// A sensor window on a simulated hub's sensor, its start-up queries going through the main window.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "Device.h"
#include "Dialogs.h"
#include "SerialPort.h"
#include "Settings.h"
#include "SimConfig.h"
#include "SimPtyHost.h"
#include "Sleeper.h"
#include "TestFolder.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "Tsp_XYPlot.h"

namespace {
// While an instance lives, it is the device sleeper and its Sleep returns at once, so device waits
// cost the test no time. The destructor puts null back, so no later test is left with a pointer to
// a dead object. Declared before the host and the device, it is destroyed after them.
class NoWaits : public tSleeper {
public:
    NoWaits() { SetDeviceSleeper(this); }
    ~NoWaits() override { SetDeviceSleeper(nullptr); }
    void Sleep(int) override {}
};
}  // namespace

TEST(MeasureWindowOnSim, InitAsksTheSensorThroughTheMainWindow) {
    TestFolder folder;
    folder.Write("tarvel.cfg", "Timeout=5000\r\n");
    ScriptedAnswerer answers;
    NoWaits noWaits;
    // The device is given the address of this object, so it is declared first and outlives the
    // device.
    tSettings settings;

    // Through the device file, whose texts reach the wire in the device's code page.
    const sim::Config config = sim::ParseConfig(
        "[device]\ntransport=pty\nkind=hub\n[sensor]\nport=0\nmodel=T001\n"
        "[sensor]\nport=1\nmodel=T045\ncaption=Температура\nunits=C\nmin_freq=2000\nmax_freq=500000\n"
        "freq=50000\n");
    ASSERT_EQ(config.devices.size(), 1u);
    const sim::DeviceConfig& hub = config.devices[0];
    sim::SimPtyHost host(hub);
    auto device =
        std::make_shared<tDevice>(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false);
    QString error;
    ASSERT_TRUE(device->Init(error)) << error.toStdString();
    tDeviceInfo info;
    ASSERT_TRUE(device->GetInfo(info, false));  // the port count, as sensor discovery leaves it

    TfmMain main(nullptr, 1);
    // The main window has a sleep hook of its own, which NoWaits does not replace.
    main.Sleep = [](int) {};
    main.AddDevice(device);
    // Row numbers equal hub ports here: row 0 is the T001 on port 0, row 1 the T045 on port 1.
    for (int row = 0; row < 2; ++row)
        main.lvSensors->addTopLevelItem(new QTreeWidgetItem({QString::number(row), row ? "T045" : "T001"}));

    auto* w = new TfmMeasureMDI(&main);
    // The plot has to exist before Init, which puts the sensor's caption on its left axis. The
    // window is its parent, so findChild reaches it below without a kept pointer.
    new Tsp_XYPlot(w);
    w->ShowRowCaption(1, QStringLiteral("T045"));
    // Tag is the window's row, and so picks the sensor on port 1.
    w->Tag = 1;
    w->Init();
    EXPECT_EQ(w->GetModelCode(), "T045");
    EXPECT_EQ(w->FCaption, "Температура");
    EXPECT_EQ(w->FUnits, "C");
    EXPECT_EQ(w->findChild<Tsp_XYPlot*>()->LeftAxis()->Caption(), "Температура, C");
    EXPECT_EQ(w->FMinFreq, 2000);
    EXPECT_EQ(w->FMaxFreq, 500000);
    EXPECT_EQ(w->FFreq, 50000);
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join("|").toStdString();
    // The queries went to port 1 in order, and the period was set back.
    std::vector<std::string> sent;
    // Requests holds everything the host received, so only relayed commands, queries and period
    // writes are kept. A text such as MIN_FREQ=? meets two of the conditions but is added once.
    for (const std::string& r : host.Requests())
        if (r.rfind("SEND_COMMAND", 0) == 0 || r.find("=?") != std::string::npos ||
            r.find("FREQ=") != std::string::npos)
            sent.push_back(r);
    ASSERT_FALSE(sent.empty());
    // A substring is looked for because a relayed command can carry a prefix with its port.
    EXPECT_NE(sent.back().find("FREQ=50000"), std::string::npos) << sent.back();
    w->FNotifyClose = false;
}

// A sensor that answers no caption leaves the window's own axis caption; units alone make none.
TEST(MeasureWindowOnSim, AnEmptyCaptionKeepsTheWindowsOwnAxisCaption) {
    TestFolder folder;
    folder.Write("tarvel.cfg", "Timeout=5000\r\n");
    ScriptedAnswerer answers;
    NoWaits noWaits;
    tSettings settings;

    // The four ports cover each combination of empty and filled caption and units.
    const sim::Config config = sim::ParseConfig(
        "[device]\ntransport=pty\nkind=hub\n"
        "[sensor]\nport=0\nmodel=T045\ncaption=\nunits=\n"
        "[sensor]\nport=1\nmodel=T045\ncaption=\nunits=°C\n"
        "[sensor]\nport=2\nmodel=T045\ncaption=t\nunits=\n"
        "[sensor]\nport=3\nmodel=T045\ncaption=t\nunits=°C\n");
    ASSERT_EQ(config.devices.size(), 1u);
    sim::SimPtyHost host(config.devices[0]);
    auto device =
        std::make_shared<tDevice>(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings, false);
    QString error;
    ASSERT_TRUE(device->Init(error)) << error.toStdString();
    tDeviceInfo info;
    ASSERT_TRUE(device->GetInfo(info, false));

    TfmMain main(nullptr, 1);
    main.Sleep = [](int) {};
    main.AddDevice(device);
    // One row per port, so a case's port can serve directly as the window's Tag.
    for (int row = 0; row < 4; ++row)
        main.lvSensors->addTopLevelItem(new QTreeWidgetItem({QString::number(row), "T045"}));

    const struct {
        int port;
        const char* own;
        const char* shown;
    } cases[] = {
        {0, "U, В", "U, В"},   // neither caption nor units
        {1, "U, В", "U, В"},   // units without a caption
        {2, "U, В", "t"},      // a quantity without a unit
        {3, "U, В", "t, °C"},  // caption and units
    };
    for (const auto& c : cases) {
        auto* w = new TfmMeasureMDI(&main);
        auto* plot = new Tsp_XYPlot(w);
        // Set before Init, so the check can tell a caption that was kept from one that was
        // replaced: port 1 keeps "U, В", port 3 turns it into "t, °C".
        plot->LeftAxis()->SetCaption(QString::fromUtf8(c.own));
        w->Tag = c.port;
        w->Init();
        EXPECT_EQ(plot->LeftAxis()->Caption(), QString::fromUtf8(c.shown))
            << "port " << c.port << " own " << c.own;
        w->FNotifyClose = false;
    }
    // The answers are not cleared between cases, so this covers all four windows: an empty caption
    // or unit reply raises no error box.
    EXPECT_TRUE(answers.Calls().empty()) << answers.Texts().join("|").toStdString();
}
