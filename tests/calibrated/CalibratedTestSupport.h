#pragma once
// A calibrated sensor window on a simulated sensor behind a hub on a pseudo-terminal, its commands
// going through the real main window's relay; and ways to act on the modal table dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "SimHubWindow.h"
#include "TfmCalibrate.h"
#include "TfmCalibratedSensor.h"

// The calibrated sensor window of a simulated sensor, an F747 unless told, behind a hub.
class SimSensorWindow : public SimHubWindow<TfmCalibratedSensor> {
public:
    // keys: the device-file keys of the hub's port-0 sensor.
    explicit SimSensorWindow(const std::string& keys, const QString& model = QStringLiteral("F747"))
        : SimHubWindow(model, keys) {}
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
