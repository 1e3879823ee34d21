#pragma once
// The window of the combined sensor W749: temperature, acidity, illuminance (on the logarithmic
// scale) and relative humidity, streamed as channels 0 to 3, with their units built in.
#include "TfmMultiChannel.h"

class TfmW749 : public TfmMultiChannel {
    Q_OBJECT
public:
    explicit TfmW749(QWidget* owner);
    ~TfmW749() override;

    void cbChannelChange() override;

    // An empty label on the first panel; no channel writes to it.
    QLabel* lb1 = nullptr;
};
