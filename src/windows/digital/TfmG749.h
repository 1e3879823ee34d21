#pragma once
// The window of the two-channel two-state sensor: the four-channel window with channels 2 and 3
// hidden.
#include "TfmG746.h"

class TfmG749 : public TfmG746 {
    Q_OBJECT
public:
    explicit TfmG749(QWidget* owner);
    ~TfmG749() override;
};
