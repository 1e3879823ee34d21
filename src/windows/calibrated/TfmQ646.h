#pragma once
// The window of the sensor whose values lie within ±40: the plain value on that fixed range, the plot
// panned with Ctrl and zoomed with Alt.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmQ646 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmQ646(QWidget* owner);

    void Init() override;

    // The fixed range, unless the sensor gives raw ADC output.
    void ApplyRangeLimits();

    // Handlers of the controls and actions.
    void cbInterpolChange();
};
