#pragma once
// The mass window of the Q947 sensors: the F729 window in grams that reports its newest value.
#include "TfmF729.h"

class TfmQ947 : public TfmF729 {
    Q_OBJECT
public:
    explicit TfmQ947(QWidget* owner);
    bool GetLastValue(int channel, double* value) override;
};
