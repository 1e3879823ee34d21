#pragma once
// The window of the combined sensor W747: temperature, pressure, acidity, illuminance (on the
// logarithmic scale) and relative humidity, streamed as channels 0 to 4.
#include "TfmMultiChannel.h"

class TfmW747 : public TfmMultiChannel {
    Q_OBJECT
public:
    explicit TfmW747(QWidget* owner);
    ~TfmW747() override;
};
