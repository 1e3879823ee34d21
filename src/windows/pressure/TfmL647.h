#pragma once
// The pulse sensor's window (L647): the sensor's value and the pulse rate from downward crossings of
// the 70 % level of the last 5 seconds; its export is the averaged rate. The value plot shows the
// sensor's range in raw ADC output, else 0..1.
#include "TfmRateSensor.h"

class TfmL647 : public TfmRateSensor {
    Q_OBJECT
public:
    explicit TfmL647(QWidget* owner);

    void ExportToList(QStringList* lines) override;
};
