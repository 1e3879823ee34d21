#pragma once
// The thermometer with three temperature scopes (models F547 and F540): the scope chosen in cbScope
// sets the sensor's value range, and the room temperature (10 to 40 °C) that the sensor needs is
// entered on sbTemp, sent to the sensor and shown on the button.
#include <QJsonObject>

#include "TfmF549.h"

class QComboBox;
class QToolButton;

class TfmF547 : public TfmF549 {
    Q_OBJECT
public:
    explicit TfmF547(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnSetScope(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetExtTemp(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // What the window shows of its settings, for the scripted run.
    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void cbScopeChange();
    void sbTempClick();

    // Controls.
    QComboBox* cbScope = nullptr;
    QToolButton* sbTemp = nullptr;
};
