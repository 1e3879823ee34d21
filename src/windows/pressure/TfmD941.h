#pragma once
// The pressure window of D941: the fallback window in kPa with two display ranges, 0..200 and
// 0..500 kPa, that set the axis only (nothing goes to the sensor; none in raw ADC output).
#include "TfmUnknown.h"

class QComboBox;

class TfmD941 : public TfmUnknown {
    Q_OBJECT
public:
    explicit TfmD941(QWidget* owner);

    void Init() override;

    // Handlers of the controls and actions.
    void cbRangeChange();
    void cbInterpolChange();

    // Controls.
    QComboBox* cbRange = nullptr;
};
