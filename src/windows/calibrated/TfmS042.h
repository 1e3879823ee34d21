#pragma once
// The magnetic field sensor with two probe ranges, ±80 mT and ±5 mT; no range shows until the
// sensor has told its own.
#include "TfmMagnetSensor.h"

class TfmS042 : public TfmMagnetSensor {
    Q_OBJECT
public:
    explicit TfmS042(QWidget* owner);
};
