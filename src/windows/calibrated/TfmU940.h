#pragma once
// The conductivity sensor with two ranges (0..2 and 0..20 mS/cm) shown as three: the lower range also
// gives the display range 0..0.2.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmU940 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmU940(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetRange(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // The display range of the chosen item; never in raw ADC output.
    void ApplyRangeLimits();

    // Handlers of the controls and actions.
    void cbRangeChange();
    void cbInterpolChange();

    // Controls.
    QComboBox* cbRange = nullptr;
};
