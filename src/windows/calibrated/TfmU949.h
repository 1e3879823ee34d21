#pragma once
// The conductivity sensor with the ranges 0..2 and 0..10 mS/cm.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmU949 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmU949(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetRange(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // Handlers of the controls and actions.
    void cbRangeChange();

    // Controls.
    QComboBox* cbRange = nullptr;
};
