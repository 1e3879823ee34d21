#pragma once
// The magnetic field sensors' window: the value in the sensor's own unit with two decimals, and the
// zero button; model S046 needs six seconds to settle after its zero.
// Some sensors have two probe ranges, the wide one first and ±5 mT: the sensor names them "M" and "E"
// ("SENSOR=M", "SENSOR=E", asked by "SENSOR=?"); every answer re-reads the value range, and an
// experiment's "Range" chooses one. Their windows give the ranges; the others have no probe choice.
#include <optional>

#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmMagnetSensor : public TfmCalibratedSensor {
    Q_OBJECT
public:
    // The probe ranges of a sensor that has two.
    struct ProbeRanges {
        QString wide;  // the wide range's caption
        int shown;     // the range shown before the sensor tells its own (-1 none)
    };

    explicit TfmMagnetSensor(QWidget* owner, const char* name = "fmMagnetSensor",
                             std::optional<ProbeRanges> probe = std::nullopt);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetMeasure(const QString& request, const QString& reply, bool& handled);
    virtual void OnSetSensor(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;

    // How long model S046 settles after its zero (milliseconds).
    static constexpr int kS046ZeroMs = 6000;

    // Handlers of the controls and actions.
    void sbZeroClick();
    void cbSensorChange();

    // Controls.
    QComboBox* cbMeasure = nullptr;  // the sensor's unit; the user cannot reach it
    QToolButton* sbZero = nullptr;
    QComboBox* cbSensor = nullptr;  // the probe range; none without probe ranges
};
