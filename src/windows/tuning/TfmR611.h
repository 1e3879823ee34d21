#pragma once
// The optical sensor with a choice of LED wavelength (R611): "LED_SELECT=?" at start-up, and the
// sensor's answer, to the query or to a choice sent, selects the LED in the list.
#include "TfmR61U.h"

class QComboBox;

class TfmR611 : public TfmR61U {
    Q_OBJECT
public:
    explicit TfmR611(QWidget* owner);

    void Init() override;

    // The answer of the command head "LED_SELECT".
    void OnGetLedSelect(const QString& request, const QString& reply, bool& handled);

    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void cbLedTypeChange();

    // Controls.
    QComboBox* cbLedType = nullptr;
};
