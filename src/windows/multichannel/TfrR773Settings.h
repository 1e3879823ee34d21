#pragma once
// The motion block's page: the acceleration and angular rate ranges, each an index choice; a range
// list without a choice leaves that range out.
#include "TfrSettings.h"

class TfrR773Settings : public TfrSettings {
    Q_OBJECT
public:
    explicit TfrR773Settings(QWidget* parent = nullptr);

    QComboBox* cbAccRange = nullptr;
    QComboBox* cbGyroRange = nullptr;
};
