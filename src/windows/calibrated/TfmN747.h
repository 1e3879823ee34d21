#pragma once
// The force sensor's window: newtons or grams.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmN747 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmN747(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetMeasure(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void InitExperiment(const tMySensor& sensor) override;

    // Handlers of the controls and actions.
    void cbMeasureChange();

    // Controls.
    QComboBox* cbMeasure = nullptr;
};
