#pragma once
// The illuminance sensor's window: the ranges come from the sensor, listed in its own order until it
// answers a request with an error, and the active one is then asked.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmG047 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmG047(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetRange(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetMinMax(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnReply(const QString& request, const QString& reply, bool showErrors) override;

    // The list ends here even when the sensor answers every request.
    static constexpr int kMaxRanges = 32;

    // Handlers of the controls and actions.
    void cbRangeChange();

    // Controls.
    QComboBox* cbRange = nullptr;
};
