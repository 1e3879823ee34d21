#pragma once
// The heater with a built-in thermostat (model F147). The device keeps its heating mode and three
// temperatures: in the coarse mode ("Грубо") it heats between Tmin and Tmax, in the precise mode
// ("Точно") it holds T. The window reads them at start-up, shows them on buttons (the buttons of the
// other mode hidden) and sends what the user enters, as typed, when it lies in the value range.
#include <QJsonObject>

#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmF147 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmF147(QWidget* owner);

    // Reply handlers of this window's own commands, which the reply dispatcher calls.
    virtual void OnGetHeatMode(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetTempLim(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetTempLow(const QString& request, const QString& reply, bool& handled);
    virtual void OnGetTempHigh(const QString& request, const QString& reply, bool& handled);

    void Init() override;
    void OnMeasureStart() override;
    void OnMeasureStop() override;

    // What the window shows of its settings, for the scripted run.
    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void cbHeatModeChange();
    void sbTempClick();
    void sbLowClick();
    void sbHighClick();

    // Controls.
    QComboBox* cbHeatMode = nullptr;
    QToolButton* sbTemp = nullptr;
    QToolButton* sbLow = nullptr;
    QToolButton* sbHigh = nullptr;

private:
    // The temperature dialogue of one button: its caption's prefix, the prompt, the command's key.
    void AskTemperature(QToolButton* button, const QString& prefix, const QString& prompt,
                        const QString& key);
    void SetCaption(QToolButton* button, const QString& prefix, const QString& reply, bool& handled);
    void EnableSettings(bool enabled);
};
