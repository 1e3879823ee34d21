#pragma once
// The magnetic field sensors' window: the value in the sensor's own unit with two decimals, and the
// zero button; model S046 needs six seconds to settle after its zero.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmMagnetSensor : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmMagnetSensor(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetMeasure(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // How long model S046 settles after its zero (milliseconds).
    static constexpr int kS046ZeroMs = 6000;

    // Handlers of the controls and actions.
    void sbZeroClick();

    // Controls.
    QComboBox* cbMeasure = nullptr;  // the sensor's unit; the user cannot reach it
    QToolButton* sbZero = nullptr;
};
