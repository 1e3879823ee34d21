#pragma once
// The voltage sensor with its own one-character language: "0" instantaneous values, "1" the RMS value,
// "6" its state. Its time axis only ever scrolls forward.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmV647 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmV647(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetValueMode(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetValueMode(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;
    void AdjustXAxis(Tsp_XYDataSeries* series, double x) override;

    // Handlers of the controls and actions.
    void cbModeChange();

    // Controls.
    QComboBox* cbMode = nullptr;
};
