#pragma once
// The accelerometer-gyroscope window of model R447: the angular rates on the left axis with a zero
// line, the accelerations on a right axis without labels, only the z rate shown at first, no range or
// line choice offered, and the scenario's limits in place of the sensor's rate limits.
#include "TfmR773.h"

class Tsp_LineMarker;

class TfmR447 : public TfmR773 {
    Q_OBJECT
public:
    explicit TfmR447(QWidget* owner);
    ~TfmR447() override;

    void SetYLimits(double min, double max) override;

    Tsp_LineMarker* LZeroLine = nullptr;
};
