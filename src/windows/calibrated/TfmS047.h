#pragma once
// The magnetic field sensor with two probe ranges, ±40 mT and ±5 mT.
#include "TfmMagnetSensor.h"

class QComboBox;
class QToolButton;

class TfmS047 : public TfmMagnetSensor {
    Q_OBJECT
public:
    explicit TfmS047(QWidget* owner);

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
