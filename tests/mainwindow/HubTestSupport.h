#pragma once
// Shared by the relay and hub tests: a main window on a test program folder, simulated devices behind
// pseudo-terminals opened as the program opens them, and measurement windows that record what the
// main window calls on them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Device.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "FTDITypes.h"
#include "LabMessageEvent.h"
#include "SerialPort.h"
#include "Settings.h"
#include "SimConfig.h"
#include "SimPtyHost.h"
#include "Sleeper.h"
#include "TestFolder.h"
#include "TfmMain.h"
#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"

// The device layer's waits (5000 ms after opening a port) take no time.
class NoWaits : public tSleeper {
public:
    NoWaits() { SetDeviceSleeper(this); }
    ~NoWaits() override { SetDeviceSleeper(nullptr); }
    void Sleep(int) override {}
};

inline sim::SensorConfig SimSensor(const char* model, int port = 0) {
    sim::SensorConfig s;
    s.port = port;
    s.model = model;
    return s;
}

// A hub's sensor as a device file gives it: its lines of the [sensor] section.
inline sim::SensorConfig HubSensor(const std::string& lines) {
    return sim::ParseConfig("[device]\nkind=hub\n[sensor]\n" + lines).devices.at(0).sensors.at(0);
}

// A main window over the test's program folder that finds its devices on serial ports, with the
// device layer's pauses taken out.
inline std::unique_ptr<TfmMain> MainOnSerialPorts(TestFolder& folder) {
    folder.Write(QStringLiteral("tarvel.cfg"), "UseFTDI=0\r\nUseCDC=1\r\nTimeout=5000\r\n");
    auto main = std::make_unique<TfmMain>(nullptr, 1);
    main->Sleep = [](int) {};
    main->resize(1200, 900);
    return main;
}

// A hub with a sensor on every port.
inline sim::DeviceConfig SimHub(const char* name = "HUB4") {
    sim::DeviceConfig d;
    d.name = name;
    d.sensors = {SimSensor("T045", 0), SimSensor("V347", 1), SimSensor("D012", 2), SimSensor("H001", 3)};
    return d;
}

inline sim::DeviceConfig SimDirect(const char* model = "D012") {
    sim::DeviceConfig d;
    d.hub = false;
    d.sensors = {SimSensor(model)};
    return d;
}

// A main window over the test's program folder, started with the test's settings, whose COM pass
// finds the simulated devices the test plugs in on pseudo-terminals.
struct SerialPortFixture : ::testing::Test {
    void Start(const QByteArray& cfg) {
        folder.Write(QStringLiteral("tarvel.cfg"), cfg);
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
    }
    void TearDown() override {
        main.reset();
        for (auto& h : hosts) tSerialPort::SetTestModemStatus(QString::fromStdString(h->SlavePath()), -1);
        qunsetenv("TARVEL_TEST_TTYS");
    }
    // Plugs simulated devices in: the COM candidates are the test's pseudo-terminals.
    void Plug(const std::vector<sim::DeviceConfig>& configs) {
        for (const sim::DeviceConfig& c : configs) {
            hosts.push_back(std::make_unique<sim::SimPtyHost>(c));
            paths << QString::fromStdString(hosts.back()->SlavePath());
            // A directly attached sensor raises carrier detect; a pseudo-terminal has none of its own.
            if (!c.hub) tSerialPort::SetTestModemStatus(paths.back(), ftdi::MS_RLSD_ON);
        }
        qputenv("TARVEL_TEST_TTYS", paths.join(u':').toUtf8());
    }
    // "caption name checked" per row.
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < main->lvSensors->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* r = main->lvSensors->topLevelItem(i);
            rows << QStringLiteral("%1 %2 %3")
                        .arg(r->text(0), r->text(1), r->checkState(0) == Qt::Checked ? "+" : "-");
        }
        return rows;
    }

    NoWaits noWaits;
    TestFolder folder;
    ScriptedAnswerer answers;
    std::unique_ptr<TfmMain> main;
    std::vector<std::unique_ptr<sim::SimPtyHost>> hosts;
    QStringList paths;
};

// Simulated devices, each opened as a COM device and identified, as sensor discovery leaves them.
class SimBench {
public:
    ~SimBench() {
        for (auto& h : hosts_) tSerialPort::SetTestModemStatus(QString::fromStdString(h->SlavePath()), -1);
    }
    std::shared_ptr<tDevice> Open(const sim::DeviceConfig& config) {
        hosts_.push_back(std::make_unique<sim::SimPtyHost>(config));
        sim::SimPtyHost& host = *hosts_.back();
        // A directly attached sensor raises carrier detect; a pseudo-terminal has none of its own.
        if (!config.hub)
            tSerialPort::SetTestModemStatus(QString::fromStdString(host.SlavePath()), ftdi::MS_RLSD_ON);
        auto d = std::make_shared<tDevice>(QString::fromStdString(host.DevID()), DEVICE_TYPE_COM, &settings_,
                                           false);
        QString error;
        if (!d->Init(error)) return nullptr;
        tDeviceInfo info;
        if (!d->GetInfo(info, false)) return nullptr;
        return d;
    }
    sim::SimPtyHost& Host(size_t i) { return *hosts_.at(i); }

private:
    NoWaits noWaits_;
    tSettings settings_;
    std::vector<std::unique_ptr<sim::SimPtyHost>> hosts_;
};

// The requests a simulated device has read, once it has read `last` (the host reads a request that
// wants no reply in its own time; the wait is a bound, not a measurement).
inline std::vector<std::string> RequestsUpTo(sim::SimPtyHost& host, const std::string& last) {
    for (int i = 0; i < 1000; ++i) {
        std::vector<std::string> r = host.Requests();
        if (std::find(r.begin(), r.end(), last) != r.end()) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return host.Requests();
}

// A measurement window that records the main window's calls.
class RecordingWindow : public TfmMeasureMDI {
    Q_OBJECT
public:
    RecordingWindow(QWidget* owner, int tag, const char* model = "T045") : TfmMeasureMDI(owner) {
        Tag = tag;
        FModelCode = QString::fromLatin1(model);
    }
    void OnReply(const QString& request, const QString& reply, bool showErrors) override {
        Replies.push_back({request, reply});
        ShowErrors = showErrors;
        if (Raise) throw Exception(QStringLiteral("handler failed"));
    }
    void SyncLineMarker(Tsp_LineMarker* source) override {
        Calls.push_back({QStringLiteral("line"), source});
    }
    void SyncStaticMarker(Tsp_LineMarker* source) override {
        Calls.push_back({QStringLiteral("static"), source});
    }
    void AddToProcess() override { Calls.push_back({QStringLiteral("add"), nullptr}); }

    std::vector<std::pair<QString, QString>> Replies;
    bool ShowErrors = false;
    bool Raise = false;
    // What was called, and for markers with which marker.
    std::vector<std::pair<QString, Tsp_LineMarker*>> Calls;
};

// Posts a WM_LAB_ message as the program's posters do and lets the application take it.
inline void PostLab(uint32_t message, qintptr wParam, qintptr lParam, QObject* wObject = nullptr,
                    QObject* lObject = nullptr, QObject* receiver = nullptr) {
    auto* e = new tLabMessageEvent(message, wParam, lParam);
    e->WParamObject = wObject;
    e->LParamObject = lObject;
    QCoreApplication::postEvent(receiver ? receiver : QCoreApplication::instance(), e);
    QCoreApplication::sendPostedEvents();
}

// A main window on a program folder of the test's own.
struct HubFixture : ::testing::Test {
    void SetUp() override {
        folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\n");
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
    }
    void TearDown() override { main.reset(); }
    // Adds the devices and one sensor-list row per channel, the given ones checked. The rows only
    // carry the check marks: the tests make their own windows.
    void Connect(const std::vector<std::shared_ptr<tDevice>>& devices, const std::vector<int>& checked) {
        int channels = 0;
        for (const auto& d : devices) {
            ASSERT_TRUE(d);
            main->AddDevice(d);
            channels += d->GetPortCount(false);
        }
        const QSignalBlocker quiet(main->lvSensors);
        for (int c = 0; c < channels; ++c) {
            auto* row = new QTreeWidgetItem(main->lvSensors, {QString::number(c), QStringLiteral("T045")});
            row->setCheckState(0,
                               std::count(checked.begin(), checked.end(), c) ? Qt::Checked : Qt::Unchecked);
        }
        main->lvSensors->setEnabled(true);
    }
    TestFolder folder;
    ScriptedAnswerer answers;
    std::unique_ptr<TfmMain> main;
    SimBench bench;
};
