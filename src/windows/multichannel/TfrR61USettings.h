#pragma once
// The page of the sub-sensors that need a tuning run: ticked, the apply script asks for it.
#include "TfrSettings.h"

class TfrR61USettings : public TfrSettings {
    Q_OBJECT
public:
    explicit TfrR61USettings(QWidget* parent = nullptr);

    QCheckBox* chNeedSetup = nullptr;
};
