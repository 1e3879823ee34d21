#pragma once
// The current sensor with the ranges ±300 mA and ±3000 mA, direct or alternating.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmV649 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmV649(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetRange(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetVoltage(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // Handlers of the controls and actions.
    void cbRangeChange();
    void cbVoltageChange();

    // Controls.
    QComboBox* cbRange = nullptr;
    QComboBox* cbVoltage = nullptr;
};
