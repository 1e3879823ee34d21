#pragma once
// The humidity window of the S947 and S949 sensors: the relative humidity over time in the stream
// base's averaged layout (tStreamLayout::Averaged), in its own font and point symbols, with the
// corrector's action in its tools.
#include "TfmStreamWindow.h"

class TfmS947 : public TfmStreamWindow {
    Q_OBJECT
public:
    explicit TfmS947(QWidget* owner);
    ~TfmS947() override;

    QAction* acSetCorrector = nullptr;
};
