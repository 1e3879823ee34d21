#pragma once
// The optical sensors' window (R617, R619, R610, R616, and R564 with a dotted device date): the
// calibrated sensor's plot of the optical density, the readiness question before every start for
// devices dated from 28 September 2018 on, and the set-up button that has the main window tune the
// sensor.
#include <QJsonObject>

#include "TfmCalibratedSensor.h"

class QPushButton;

class TfmR61U : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmR61U(QWidget* owner);

    void Init() override;
    bool IsReadyToStart() override;

    // Whether the device is asked "READY=?": those dated from 28 September 2018 on.
    bool AsksReadiness() const;

    // What the window shows, for the scripted run.
    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void bbSetupClick();

    // Controls.
    QPushButton* bbSetup = nullptr;
};
