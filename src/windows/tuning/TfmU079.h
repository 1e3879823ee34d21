#pragma once
// The carbon dioxide sensor's window (U079): the calibrated sensor's plot, and the calibration against
// a known concentration that the user enters: the sensor is given the concentration, starts its
// calibration, and the window waits the calibration's fixed time with a progress bar.
#include <QJsonObject>

#include "TfmCalibratedSensor.h"

class QToolButton;

class TfmU079 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmU079(QWidget* owner);

    void Init() override;

    // The answer to "Concentration(ppm)=?".
    void OnGetConcentration(const QString& request, const QString& reply, bool& handled);

    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void sbCalibrateClick();

    // The calibration's wait: this many steps of this many milliseconds.
    static constexpr int kCalibrationSteps = 100;
    static constexpr int kCalibrationStepMs = 300;

    // Fields.
    int FConcentration = 0;  // ppm

    // Controls.
    QToolButton* sbCalibrate = nullptr;
};
