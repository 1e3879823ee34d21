#pragma once
// The accelerometer-gyroscope window (model R773): accelerations on the left axis, angular rates on
// the right one, each axis within the limits the sensor reports for its range.
#include "TfmAccGyroSensor.h"

class TfmR773 : public TfmAccGyroSensor {
    Q_OBJECT
public:
    explicit TfmR773(QWidget* owner);
    ~TfmR773() override;

    static tAccGyroTexts ChannelTexts();
};
