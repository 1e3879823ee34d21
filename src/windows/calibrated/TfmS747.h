#pragma once
// The angle sensor's window: degrees or radians, as the sensor reports them.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmS747 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmS747(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetMeasure(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // Handlers of the controls and actions.
    void cbMeasureChange();

    // Controls.
    QComboBox* cbMeasure = nullptr;
};
