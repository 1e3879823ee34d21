#pragma once
// The breathing sensor's window (F647): the temperature difference of the breath and the breathing
// rate from downward crossings of the middle level of the last 25 seconds. The value plot always shows
// 16..24, whatever range the sensor reports.
#include "TfmRateSensor.h"

class TfmF647 : public TfmRateSensor {
    Q_OBJECT
public:
    explicit TfmF647(QWidget* owner);
};
