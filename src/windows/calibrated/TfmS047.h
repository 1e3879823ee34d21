#pragma once
// The magnetic field sensor with two probe ranges, ±40 mT and ±5 mT.
#include "TfmMagnetSensor.h"

class TfmS047 : public TfmMagnetSensor {
    Q_OBJECT
public:
    explicit TfmS047(QWidget* owner);
};
