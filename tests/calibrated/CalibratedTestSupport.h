#pragma once
// A calibrated sensor window on a simulated sensor behind a hub on a pseudo-terminal, its commands
// going through the real main window's relay; and ways to act on the modal table dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "Device.h"
#include "Dialogs.h"
#include "Settings.h"
#include "SimConfig.h"
#include "SimPtyHost.h"
#include "Sleeper.h"
#include "TestFolder.h"
#include "TfmCalibrate.h"
#include "TfmCalibratedSensor.h"
#include "TfmMain.h"

class NoWaits : public tSleeper {
public:
    NoWaits() { SetDeviceSleeper(this); }
    ~NoWaits() override { SetDeviceSleeper(nullptr); }
    void Sleep(int ms) override { waited += ms; }
    int waited = 0;
};

class SimSensorWindow {
public:
    // keys: the device-file keys of the hub's port-0 sensor.
    explicit SimSensorWindow(const std::string& keys, const QString& model = QStringLiteral("F747")) {
        folder.Write(QStringLiteral("tarvel.cfg"), "Timeout=5000\r\n");
        std::vector<std::string> errors;
        const sim::Config config = sim::ParseConfig(
            "[device]\ntransport=pty\nkind=hub\n[sensor]\nport=0\nmodel=" + model.toStdString() + "\n" + keys,
            &errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        host = std::make_unique<sim::SimPtyHost>(config.devices.at(0));
        auto device = std::make_shared<tDevice>(QString::fromStdString(host->DevID()), DEVICE_TYPE_COM,
                                                &settings, false);
        QString error;
        EXPECT_TRUE(device->Init(error)) << error.toStdString();
        tDeviceInfo info;
        EXPECT_TRUE(device->GetInfo(info, false));
        main = std::make_unique<TfmMain>(nullptr, 1);
        main->Sleep = [](int) {};
        main->AddDevice(device);
        main->lvSensors->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("0"), model}));
        window = new TfmCalibratedSensor(main.get());
        window->ShowRowCaption(0, model);
        window->Tag = 0;
    }
    ~SimSensorWindow() {
        if (window) window->FNotifyClose = false;
        main.reset();
    }

    // The requests the sensor received, without the hub's framing, from the given one on.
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

    NoWaits noWaits;
    TestFolder folder;
    ScriptedAnswerer answers;
    tSettings settings;
    std::unique_ptr<sim::SimPtyHost> host;
    std::unique_ptr<TfmMain> main;
    TfmCalibratedSensor* window = nullptr;
};

// Runs act on the table dialog once it has read its rows (it is modal: the call that opens it returns
// only when act has closed it).
inline void WhenTableRead(TfmDatCMeasureMDI* window, std::function<void(TfmCalibrate*)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, window, act] {
        TfmCalibrate* dialog = window->FCalibrate;
        if (!dialog || !dialog->isVisible() || dialog->Reading()) return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start(10);
}
