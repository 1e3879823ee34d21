#pragma once
// The thermocouple sub-sensor's page: its temperature scope, a range list the sensor names "SCOPE"
// and the experiment's settings never choose.
#include "TfrRangeSettings.h"

class TfrF547Settings : public TfrRangeSettings {
    Q_OBJECT
public:
    explicit TfrF547Settings(QWidget* parent = nullptr);
};
