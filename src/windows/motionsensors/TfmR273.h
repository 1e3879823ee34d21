#pragma once
// The angular-rate window with time offset (model R273): the rates of the combined sensor on the left
// axis, the accelerations received but never shown, and every sample's time shifted by half a period
// plus an offset the user sets in milliseconds.
#include "TfmAccGyroSensor.h"

class TfmR273 : public TfmAccGyroSensor {
    Q_OBJECT
public:
    explicit TfmR273(QWidget* owner);
    ~TfmR273() override;

    // Asks the offset until it is a number within ±1000 ms or the question is cancelled.
    void sbOffsetClick();

    // The offset in milliseconds; a new window starts at 0.
    double FTimeOffset = 0;

    QToolButton* sbOffset = nullptr;

protected:
    double SampleTime(int n, double period) const override;
    std::vector<Tsp_XYLine*> ChooserLines() const override;
    void SetRunControlsEnabled(bool enabled) override;
    QString OffsetText() const override;
};
