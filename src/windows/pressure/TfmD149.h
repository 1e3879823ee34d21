#pragma once
// The pressure window of D149 and D174: pressure relative to the first sample of the measurement
// while the zero button is down.
#include "TfmD947.h"

class TfmD149 : public TfmD947 {
    Q_OBJECT
public:
    explicit TfmD149(QWidget* owner);

    void OnMeasureStart() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;

    // Fields.
    double FZeroOffset = 0;

    // Controls.
    QToolButton* sbZero = nullptr;
};
