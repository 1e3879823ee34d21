#pragma once
// The three-axis gyroscope window (model R746): the accelerometer window's twin for angular rates
// without unit, with no range choice and no filter offer, lines preset by the experiment scenario,
// a right click that also shows a hidden moving marker, and the integral between the markers.
#include "TfmMotionSensor.h"

class TfmR746 : public TfmMotionSensor {
    Q_OBJECT
public:
    explicit TfmR746(QWidget* owner);
    ~TfmR746() override;

    void InitExperiment(const tMySensor& sensor) override;

    // The area under each active line between the two markers (trapezoids), in a box.
    void acToolsIntegralExecute();

    QAction* acToolsIntegral = nullptr;

private:
    // A hidden moving marker is shown at the start and announced.
    void ShowMovingAtStart();
};
