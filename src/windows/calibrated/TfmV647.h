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

    // Virtual operations, in their order after those of the base.
    virtual void OnSetValueMode(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetValueMode(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;
    void AdjustXAxis(Tsp_XYDataSeries* series, double x) override;

    // Published handlers.
    void cbModeChange();

    // Components.
    QComboBox* cbMode = nullptr;
};
