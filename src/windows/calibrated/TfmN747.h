#pragma once
// The force sensor's window: newtons or grams.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmN747 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmN747(QWidget* owner);

    // Virtual operations, in their order after those of the base.
    virtual void OnSetMeasure(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;

    // Published handlers.
    void cbMeasureChange();

    // Components.
    QComboBox* cbMeasure = nullptr;
};
