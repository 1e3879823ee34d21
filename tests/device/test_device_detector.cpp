// Device detectors end to end: each probes its port on its own thread against the simulated devices,
// and either publishes the identified device or logs why it could not.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <mutex>

#include "Device.h"
#include "DeviceDetector.h"
#include "DeviceTestSupport.h"
#include "FTDILibrary.h"
#include "SerialPort.h"
#include "Settings.h"
#include "SimPtyHost.h"
#include "Sleeper.h"

namespace {

// Waits nothing and remembers what every detector thread asked.
class SharedSleeper : public tSleeper {
public:
    // Registers itself for the whole process, so the tests declare it ahead of the detectors and
    // devices: locals are destroyed in reverse order, and the pointer is cleared only after those
    // are gone.
    SharedSleeper() { SetDeviceSleeper(this); }
    ~SharedSleeper() override { SetDeviceSleeper(nullptr); }
    // Several detector threads may call this at once, hence the lock around the shared list.
    void Sleep(int ms) override {
        std::lock_guard<std::mutex> lock(mutex_);
        waits_.push_back(ms);
    }
    // Returns a sorted copy, because the order in which threads record their waits is not fixed:
    // 5000 then 500 still compares equal to {500, 5000}.
    std::vector<int> Waits() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<int> w = waits_;
        std::sort(w.begin(), w.end());
        return w;
    }

private:
    std::mutex mutex_;
    std::vector<int> waits_;
};

// A device with one directly attached sensor instead of a hub; the model is what GetInfoName is
// expected to return later.
sim::DeviceConfig Sensor(const std::string& model) {
    sim::DeviceConfig d;
    d.hub = false;
    sim::SensorConfig s;
    s.model = model;
    s.serial = "00000042";
    d.sensors = {s};
    return d;
}

// A hub with one sensor. Its name, not the sensor's model, is what the detected device should
// report, which lets a test tell two hubs apart.
sim::DeviceConfig Hub(const std::string& name) {
    sim::DeviceConfig d;
    d.name = name;
    sim::SensorConfig t;
    t.model = "T045";
    d.sensors = {t};
    return d;
}

// Cuts each error line down to the part from "DevID " on, so whatever the log puts before it does
// not matter. Splitting at line breaks loses the rest of a reason that spans lines.
QStringList ErrorLines(const QString& log) {
    QStringList lines;
    for (const QString& line : log.split(QStringLiteral("\r\n")))
        if (line.contains(QStringLiteral(" error: ")))
            lines << line.mid(line.indexOf(QStringLiteral("DevID ")));
    return lines;
}

QString Id(const sim::SimPtyHost& host) {
    return QString::fromStdString(host.DevID());
}

}  // namespace

TEST(DeviceDetector, ASensorIsPublishedAndAMissingPortLogsOneLine) {
    TestFolder folder;
    TestLog log(folder);
    SharedSleeper sleeper;
    sim::SimPtyHost host(Sensor("D012"));
    // The status is set by port path, outside any port object, so it has to be in place before the
    // detector opens the port.
    tSerialPort::SetTestModemStatus(QString::fromStdString(host.SlavePath()), ftdi::MS_RLSD_ON);
    tSettings settings;
    std::unique_ptr<tDevice> device;
    {
        tDeviceDetector present(Id(host), DEVICE_TYPE_COM, &settings, false);
        tDeviceDetector missing(QStringLiteral("ttyTarvelNone"), DEVICE_TYPE_COM, &settings, false);
        present.WaitFor();
        missing.WaitFor();
        EXPECT_EQ(missing.GetDevice(), nullptr);
        // GetDevice hands over a raw pointer that the test now owns; WaitFor comes first so that
        // the probe has finished.
        device.reset(present.GetDevice());
    }
    tSerialPort::SetTestModemStatus(QString::fromStdString(host.SlavePath()), -1);

    // The taken device outlives its detector, opened and identified.
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetDevID(), Id(host));
    EXPECT_FALSE(device->IsHubMode());
    EXPECT_EQ(device->GetInfoName(), QStringLiteral("D012"));
    EXPECT_EQ(device->GetSerial(), QStringLiteral("00000042"));
    QString reply;
    // A command sent after the detector is gone shows that the line it opened still works.
    EXPECT_TRUE(device->SendSensorCommand(0, QStringLiteral("MIN_FREQ=?"), reply, CMD_REPLY_TEXT));
    EXPECT_EQ(reply, QStringLiteral("1000"));
    // Closed before the waits are compared, so a wait made while closing would show up in the list
    // too.
    device.reset();

    // The settle time of the opened port, then the detector's own wait; the missing port waits nothing.
    EXPECT_EQ(sleeper.Waits(), (std::vector<int>{500, 5000}));
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("SEND: HEX 0x49 0x00 "))) << "INFO is logged";
    const QString reason =
        OpenRefused(QStringLiteral("/dev/ttyTarvelNone"), QString::fromLocal8Bit(strerror(ENOENT)));
    // The reason holds a line break of its own, so the line is found in the whole text.
    EXPECT_EQ(text.count(QStringLiteral(" error: ")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("DevID ttyTarvelNone error: ") + reason));
}

TEST(DeviceDetector, ADeviceThatDoesNotAnswerIsClosedAgain) {
    TestFolder folder;
    TestLog log(folder);
    SharedSleeper sleeper;
    sim::SimPtyHost host(Hub("HUB4"));
    // The port still opens but no reply comes, so the failure arises at INFO and not in the
    // opening.
    host.SetFault(sim::Fault::Silent);
    tSettings settings;
    {
        tDeviceDetector silent(Id(host), DEVICE_TYPE_COM, &settings, false);
        silent.WaitFor();
        EXPECT_EQ(silent.GetDevice(), nullptr);
    }
    EXPECT_EQ(ErrorLines(log.Text()),
              QStringList{QStringLiteral("DevID ") + Id(host) + " error: INFO failed."});
    // The same two waits as for a sensor that answers: the missing reply adds none through the
    // sleeper.
    EXPECT_EQ(sleeper.Waits(), (std::vector<int>{500, 5000}));
    // The port was closed: an exclusive open succeeds.
    tSerialPort port;
    EXPECT_TRUE(port.Open(QString::fromStdString(host.SlavePath()))) << port.LastError().toStdString();

    // An unknown transport fails in the opening, inside the detector.
    { tDeviceDetector odd(QStringLiteral("1"), 9, &settings, false); }
    EXPECT_TRUE(log.Text().contains(QStringLiteral("DevID 1 error: tDevice::Init: неизвестный тип устройства")));
}

TEST(DeviceDetector, EachDetectorPublishesItsOwnDevice) {
    TestFolder folder;
    TestLog log(folder);
    SharedSleeper sleeper;
    QFile devices(TestData(QStringLiteral("sim/devices.txt")));
    ASSERT_TRUE(devices.open(QIODevice::ReadOnly));
    folder.Write(QStringLiteral("tarvel-sim.txt"), devices.readAll());
    // The library must lie in the folder before the first GetInstance call below, which loads it.
    ASSERT_TRUE(InstallStandIn(folder, QStringLiteral(STANDIN_FTDI), QStringLiteral("libftd2xx.so")));
    ASSERT_TRUE(tFTDILibrary::GetInstance()->IsLoaded());
    sim::SimPtyHost hubA(Hub("HUBA"));
    sim::SimPtyHost hubB(Hub("HUBB"));
    tSettings settings;
    // All three detectors are created before the first wait, so their probes can overlap.
    std::vector<std::unique_ptr<tDeviceDetector>> detectors;
    detectors.push_back(std::make_unique<tDeviceDetector>(Id(hubA), DEVICE_TYPE_COM, &settings, false));
    detectors.push_back(
        std::make_unique<tDeviceDetector>(QStringLiteral("4098"), DEVICE_TYPE_FTDI, &settings, false));
    detectors.push_back(std::make_unique<tDeviceDetector>(Id(hubB), DEVICE_TYPE_COM, &settings, false));
    std::vector<std::unique_ptr<tDevice>> found;
    // Waiting in creation order keeps found[i] matched to detectors[i], whichever probe ends
    // first.
    for (auto& d : detectors) {
        d->WaitFor();
        found.emplace_back(d->GetDevice());
    }
    detectors.clear();
    ASSERT_TRUE(found[0] && found[1] && found[2]);
    EXPECT_EQ(found[0]->GetDevID(), Id(hubA));
    EXPECT_EQ(found[0]->GetInfoName(), QStringLiteral("HUBA"));
    EXPECT_EQ(found[1]->GetDevID(), QStringLiteral("4098"));
    EXPECT_EQ(found[1]->GetInfoName(), QStringLiteral("D012"));
    EXPECT_EQ(found[1]->GetDeviceType(), DEVICE_TYPE_FTDI);
    EXPECT_EQ(found[2]->GetDevID(), Id(hubB));
    EXPECT_EQ(found[2]->GetInfoName(), QStringLiteral("HUBB"));
    EXPECT_TRUE(ErrorLines(log.Text()).isEmpty());
    // The FTDI device must be closed while its library is still loaded, so the devices go before
    // FreeInstance.
    found.clear();
    tFTDILibrary::FreeInstance();
}
