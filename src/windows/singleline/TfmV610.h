#pragma once
// The two-channel voltmeter V610: the two sub-channel window plus the kind of voltage each
// sub-channel measures, direct or alternating ("VOLTAGE=D" / "VOLTAGE=A"), chosen in cbVoltage.
#include "TfmF749.h"

class TfmV610 : public TfmF749 {
    Q_OBJECT
public:
    explicit TfmV610(QWidget* owner);

    // The third reply handler: the answer to the voltage kind's command head.
    virtual void OnSetVoltage(const QString& request, const QString& reply, bool& handled);

    // Handlers of the controls and actions.
    void cbVoltageChange(QObject* sender);

    QComboBox* cbVoltage = nullptr;

protected:
    void AfterTableQuery() override;
    void EnableChoices(bool enabled) override;
};
