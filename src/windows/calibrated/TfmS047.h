#pragma once
// The magnetic field sensor with two probe ranges, ±40 mT and ±5 mT.
#include "TfmProbeSensor.h"

class TfmS047 : public TfmProbeSensor {
    Q_OBJECT
public:
    explicit TfmS047(QWidget* owner);
};
