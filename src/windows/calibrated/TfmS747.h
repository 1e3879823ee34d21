#pragma once
// The angle sensor's window: degrees or radians, as the sensor reports them.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmS747 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmS747(QWidget* owner);

    // Virtual operations, in their order after those of the base.
    virtual void OnSetMeasure(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // Published handlers.
    void cbMeasureChange();

    // Components.
    QComboBox* cbMeasure = nullptr;
};
