#pragma once
// The temperature sensor's window.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmF549 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmF549(QWidget* owner);
};
