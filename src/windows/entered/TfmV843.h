#pragma once
// The electrode potential sensor (model V843): the window adds an offset, 0.21 V unless the user sets
// another from -0.5 to 0.5 V on sbSHE, to the potential the sensor measures in the linear mode. The
// offset lives as long as the window and is not sent to the sensor.
#include <QJsonObject>

#include "TfmCalibratedSensor.h"

class QToolButton;

class TfmV843 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmV843(QWidget* owner);

    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;

    // What the window shows of its settings, for the scripted run.
    Q_INVOKABLE QJsonObject State() const;

    // Handlers of the controls and actions.
    void sbSHEClick();

    // Fields.
    double FPotentialOffset = 0.21;  // V

    // Controls.
    QToolButton* sbSHE = nullptr;
};
