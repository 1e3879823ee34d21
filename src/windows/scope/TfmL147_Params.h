#pragma once
// The triggered packet sensor's settings ("Настройки датчика"): points per packet, samples kept before
// the trigger, automatic or waiting mode, the start level (normalised, -0.5 .. 0.5) and its edge. In
// automatic mode the trigger's fields are greyed. OK takes only fields within their ranges.
#include "TfmSweepParams.h"

class TfmL147_Params : public TfmSweepParams {
    Q_OBJECT
public:
    explicit TfmL147_Params(QWidget* owner);

    // The start level, history and direction enabled, on a base-coloured field, only in a waiting mode
    // (any mode but the first); called when the mode list changes.
    void cbModeChange();
    // OK: the points a whole number from 0 to 1e9, and where the mode lets them be typed, the history
    // the same and the start level a number from -0.5 to 0.5; the first field that is not is refused
    // with its box and the dialog stays open on it. (A scripted run sets the fields and accepts as the
    // window's settings take them.)
    void bbOKClick();

    QLineEdit* lbePacketSize = nullptr;
    QLineEdit* lbeHistory = nullptr;
    QComboBox* cbMode = nullptr;
    QLineEdit* lbeStartLevel = nullptr;
    QComboBox* cbDirection = nullptr;
};
