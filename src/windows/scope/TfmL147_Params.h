#pragma once
// The triggered packet sensor's settings ("Настройки датчика"): points per packet, samples kept before
// the trigger, automatic or waiting mode, the start level (normalised, -0.5 .. 0.5) and its edge. In
// automatic mode the trigger's fields are greyed.
#include "TfmSweepParams.h"

class TfmL147_Params : public TfmSweepParams {
    Q_OBJECT
public:
    explicit TfmL147_Params(QWidget* owner);

    // The start level, history and direction enabled, on a base-coloured field, only in a waiting mode
    // (any mode but the first); called when the mode list changes.
    void cbModeChange();

    QLineEdit* lbePacketSize = nullptr;
    QLineEdit* lbeHistory = nullptr;
    QComboBox* cbMode = nullptr;
    QLineEdit* lbeStartLevel = nullptr;
    QComboBox* cbDirection = nullptr;
};
