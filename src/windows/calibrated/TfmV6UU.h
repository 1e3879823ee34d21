#pragma once
// The voltmeters and ammeters that measure a direct or an alternating quantity.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmV6UU : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmV6UU(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetVoltage(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;

    // Handlers of the controls and actions.
    void cbVoltageChange();

    // Controls.
    QComboBox* cbVoltage = nullptr;
};
