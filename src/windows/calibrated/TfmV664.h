#pragma once
// The voltmeter of direct or alternating voltage with four display ranges, which the sensor never sees.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmV664 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmV664(QWidget* owner);

    // Virtual operations, in their order after those of the base.
    virtual void OnSetVoltage(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // The display range of cbRange and cbVoltage; never in raw ADC output.
    void ApplyRangeLimits();

    // Published handlers.
    void cbVoltageChange();
    void cbRangeChange();
    void cbInterpolChange();

    // Components.
    QComboBox* cbVoltage = nullptr;
    QComboBox* cbRange = nullptr;
};
