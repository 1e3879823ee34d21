#pragma once
// The three-axis accelerometer window (models R747 and R740): accelerations in m/s^2 or raw ADC
// codes, the measuring range from 2 g to 16 g, the low-pass filter.
#include "TfmMotionSensor.h"

class TfmR747 : public TfmMotionSensor {
    Q_OBJECT
public:
    explicit TfmR747(QWidget* owner);
    ~TfmR747() override;

    static tMotionTexts AccelerometerTexts(const char* className);
};
