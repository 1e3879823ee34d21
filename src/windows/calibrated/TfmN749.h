#pragma once
// The force sensors' window with a tare button; the sensor takes three seconds to tare.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmN749 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmN749(QWidget* owner);

    // How long the sensor tares (milliseconds).
    static constexpr int kBalanceMs = 3000;

    // Handlers of the controls and actions.
    void sbBalanceClick();

    // Controls.
    QToolButton* sbBalance = nullptr;
};
