#pragma once
// The pH meter (model U747): the sensor corrects for the solution's temperature (0 to 100 °C), which is
// entered on sbTemp, sent to the sensor and shown on the button; every start of the window sets it to
// 20 °C. The value axis is captioned with the sensor's caption alone, pH having no unit.
#include <QJsonObject>

#include "TfmCalibratedSensor.h"

class QToolButton;

class TfmU747 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmU747(QWidget* owner);

    // The reply handler this window adds: the external temperature's answer.
    virtual void OnGetExtTemp(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnGetUnits(const QString& request, const QString& reply, bool& handled) override;

    // What the window shows of its settings, for the scripted run.
    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void sbTempClick();

    // Controls.
    QToolButton* sbTemp = nullptr;
};
