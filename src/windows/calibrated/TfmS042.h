#pragma once
// The magnetic field sensor with two probe ranges, ±80 mT and ±5 mT; no range shows until the
// sensor has told its own.
#include "TfmMagnetSensor.h"

class QComboBox;
class QToolButton;

class TfmS042 : public TfmMagnetSensor {
    Q_OBJECT
public:
    explicit TfmS042(QWidget* owner);

    // Virtual operations, in their order after those of TfmMagnetSensor.
    virtual void OnSetSensor(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void InitExperiment(const tMySensor& sensor) override;

    // Published handlers.
    void cbSensorChange();

    // Components.
    QComboBox* cbSensor = nullptr;
};
