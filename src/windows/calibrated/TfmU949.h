#pragma once
// The conductivity sensor with the ranges 0..2 and 0..10 mS/cm.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmU949 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmU949(QWidget* owner);

    // Virtual operations, in their order after those of the base.
    virtual void OnSetRange(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // Published handlers.
    void cbRangeChange();

    // Components.
    QComboBox* cbRange = nullptr;
};
