#pragma once
// A sensor window on a simulated sensor behind a hub on a pseudo-terminal, its commands going through
// the real main window's relay.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Device.h"
#include "Dialogs.h"
#include "Settings.h"
#include "SimConfig.h"
#include "SimPtyHost.h"
#include "Sleeper.h"
#include "TestFolder.h"
#include "TfmMain.h"
#include "tCommandRelay.h"

// The device layer's waits take no time; what they would have taken adds up in waited.
class NoDeviceWaits : public tSleeper {
public:
    NoDeviceWaits() { SetDeviceSleeper(this); }
    ~NoDeviceWaits() override { SetDeviceSleeper(nullptr); }
    void Sleep(int ms) override { waited += ms; }
    int waited = 0;
};

// Passes every command on to the main window's relay and keeps it with its reply length.
class RelayRecorder : public tCommandRelay {
public:
    RelayRecorder() : next_(tCommandRelay::Instance()) { tCommandRelay::SetInstance(this); }
    ~RelayRecorder() override { tCommandRelay::SetInstance(next_); }
    int RelayCommand(TfmMeasureMDI* sender, const QString& command, int replyLen) override {
        sent.emplace_back(command, replyLen);
        return next_->RelayCommand(sender, command, replyLen);
    }
    std::vector<std::pair<QString, int>> sent;

private:
    tCommandRelay* next_;
};

// The real main window with a simulated hub on a pseudo-terminal: `sensors` gives the hub's sensor
// sections ("[sensor]\nport=0\nmodel=..."), `rows` the sensor list's rows (row n the hub's port n).
class SimHubMain {
public:
    void Lay(const std::string& sensors, const QStringList& rows) {
        folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\n");
        std::vector<std::string> errors;
        const sim::Config config = sim::ParseConfig("[device]\ntransport=pty\nkind=hub\n" + sensors, &errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(config.devices.size(), 1u);
        host = std::make_unique<sim::SimPtyHost>(config.devices[0]);
        auto device = std::make_shared<tDevice>(QString::fromStdString(host->DevID()), DEVICE_TYPE_COM,
                                                &settings, false);
        QString error;
        ASSERT_TRUE(device->Init(error)) << error.toStdString();
        tDeviceInfo info;
        ASSERT_TRUE(device->GetInfo(info, false));
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
        main->AddDevice(device);
        for (const QString& model : rows)
            main->lvSensors->addTopLevelItem(
                new QTreeWidgetItem({QString::number(main->lvSensors->topLevelItemCount()), model}));
    }

    NoDeviceWaits noWaits;
    TestFolder folder;
    tSettings settings;
    std::unique_ptr<sim::SimPtyHost> host;
    std::unique_ptr<TfmMain> main;
};

template <class W>
class SimHubWindow : public SimHubMain {
public:
    // keys: the device-file keys of the hub's port-0 sensor.
    SimHubWindow(const QString& model, const std::string& keys) {
        Lay("[sensor]\nport=0\nmodel=" + model.toStdString() + "\n" + keys, {model});
        if (!main) return;
        window = new W(main.get());
        window->ShowRowCaption(0, model);
        window->Tag = 0;
    }
    ~SimHubWindow() {
        if (window) window->FNotifyClose = false;
        main.reset();
    }

    // The commands the sensor received, without the hub's framing.
    std::vector<std::string> Commands() {
        std::vector<std::string> list;
        for (const std::string& r : host->Requests()) {
            // "CONNECT <port> <length> <command>"
            if (r.rfind("CONNECT ", 0) != 0) continue;
            size_t p = r.find(' ', 8);
            p = p == std::string::npos ? p : r.find(' ', p + 1);
            if (p == std::string::npos) continue;
            std::string c = r.substr(p + 1);
            while (!c.empty() && (c.back() == '\0' || c.back() == '\r' || c.back() == '\n')) c.pop_back();
            list.push_back(c);
        }
        return list;
    }
    // The commands from the n-th received on.
    std::vector<std::string> CommandsFrom(size_t n) {
        const std::vector<std::string> all = Commands();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
    }

    ScriptedAnswerer answers;
    W* window = nullptr;
};
