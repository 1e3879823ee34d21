#pragma once
// The conductivity sensor's window with one range.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmU947 : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmU947(QWidget* owner);
};
