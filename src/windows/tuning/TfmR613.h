#pragma once
// The optical sensor with a red, green or blue LED (R613), otherwise as R611.
#include "TfmR611.h"

class TfmR613 : public TfmR611 {
    Q_OBJECT
public:
    explicit TfmR613(QWidget* owner);
};
