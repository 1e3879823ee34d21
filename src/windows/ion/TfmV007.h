#pragma once
// The window of the two-channel ion meter V007: the window of V047 whose channels show the electrode
// voltage or the concentration of nitrate or chloride ions, and whose calibration run offers those
// two electrode kinds.
#include "TfmV047.h"

class TfmV007 : public TfmV047 {
    Q_OBJECT
public:
    explicit TfmV007(QWidget* owner);

    void acToolsCalibrateExecute() override;
};
