#pragma once
// The current sensor with the ranges ±300 mA and ±3000 mA, direct or alternating.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmV649 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmV649(QWidget* owner);

    // Virtual operations, in their order after those of the base.
    virtual void OnSetRange(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetVoltage(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // Published handlers.
    void cbRangeChange();
    void cbVoltageChange();

    // Components.
    QComboBox* cbRange = nullptr;
    QComboBox* cbVoltage = nullptr;
};
