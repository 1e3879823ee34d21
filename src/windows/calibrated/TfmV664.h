#pragma once
// The voltmeter of direct or alternating voltage with four display ranges, which the sensor never sees.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmV664 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmV664(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetVoltage(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // The display range of cbRange and cbVoltage; never in raw ADC output.
    void ApplyRangeLimits();

    // Handlers of the controls and actions.
    void cbVoltageChange();
    void cbRangeChange();
    void cbInterpolChange();

    // Controls.
    QComboBox* cbVoltage = nullptr;
    QComboBox* cbRange = nullptr;
};
