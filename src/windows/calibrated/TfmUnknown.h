#pragma once
// The window of a sensor that no other window takes: the plain value; the plot pans with Ctrl and
// zooms with Alt from the moment it opens.
#include "TfmCalibratedSensor.h"

class QComboBox;
class QToolButton;

class TfmUnknown : public TfmCalibratedSensor {
    Q_OBJECT
public:
    explicit TfmUnknown(QWidget* owner);
};
