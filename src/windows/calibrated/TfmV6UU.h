#pragma once
// The voltmeters and ammeters that measure a direct or an alternating quantity.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmV6UU : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmV6UU(QWidget* owner);

    // Virtual operations, in their order after those of the base.
    virtual void OnSetVoltage(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;

    // Published handlers.
    void cbVoltageChange();

    // Components.
    QComboBox* cbVoltage = nullptr;
};
