#pragma once
// The window of the force and displacement sensor KF47: F(X) and F(t) over X(t).
#include "TfmTwoQuantity.h"

class TfmKF47 : public TfmTwoQuantity {
    Q_OBJECT
public:
    explicit TfmKF47(QWidget* owner);

    // What the force and displacement windows name and show.
    static tTwoQuantityModel Model();
};
