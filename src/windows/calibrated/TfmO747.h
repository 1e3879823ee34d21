#pragma once
// The optical power sensor's window.
#include "TfmCalibratedSensor.h"

class TfmO747 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmO747(QWidget* owner);
};
