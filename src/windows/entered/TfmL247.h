#pragma once
// The sensor window with an electromagnet (model L247): the magnet's power, 0 to 255, is entered on
// btnMagnet, sent to the sensor as typed and shown on the button.
#include <QJsonObject>

#include "TfmCalibratedSensor.h"

class QPushButton;

class TfmL247 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmL247(QWidget* owner);

    // The reply handler this window adds: the magnet's answer.
    virtual void OnGetMagnet(const QString& request, const QString& reply, bool& handled);

    void Init() override;

    // What the window shows of its settings, for the scripted run.
    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void btnMagnetClick();

    // Controls.
    QPushButton* btnMagnet = nullptr;
};
