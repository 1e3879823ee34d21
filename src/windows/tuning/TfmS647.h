#pragma once
// The volume sensor's window (S647): the calibrated sensor's plot of the volume and the readiness
// question before every start.
#include "TfmCalibratedSensor.h"

class TfmS647 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmS647(QWidget* owner);

    // Asks "READY=?" before every start.
    bool IsReadyToStart() override;
};
