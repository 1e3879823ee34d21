#pragma once
// The heating and power unit's window (J449): the single-line plot of the unit's quantity, and the
// unit's controls: heating power (1..100) and experiment time (1..30 s), set while stopped, a forced
// cooling, and a forced stop that is sent also while measuring.
#include <QJsonObject>

#include "TfmDatSensor.h"

class QPushButton;
class QToolButton;

class TfmJ449 : public TfmDatSensor {
    Q_OBJECT
public:
    explicit TfmJ449(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetPower(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetTime(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;

    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void btnPowerClick();
    void btnTimeClick();
    void bbStopClick();
    void bbCoolingClick();

    // The pause before the forced stop.
    static constexpr int kStopPauseMs = 50;

    // Controls.
    QPushButton* btnPower = nullptr;
    QPushButton* btnTime = nullptr;
    QToolButton* bbStop = nullptr;
    QToolButton* bbCooling = nullptr;
};
