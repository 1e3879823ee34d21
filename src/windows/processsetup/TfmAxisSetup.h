#pragma once
// The axis dialog of a chart: caption, limits and the automatic-limit flags; its caller fills and
// reads the controls, OK closing it only on limits an axis holds.
#include "TSetupDialog.h"

class QCheckBox;
class QLineEdit;

class TfmAxisSetup : public TSetupDialog {
    Q_OBJECT
public:
    explicit TfmAxisSetup(QWidget* owner);

    // OK: each limit a number an axis holds (±1e9); the first that is not is refused with the field's
    // box, the dialog staying open on it.
    void bbOKClick();

    QLineEdit* lbeCaption = nullptr;
    QLineEdit* lbeMin = nullptr;
    QLineEdit* lbeMax = nullptr;
    QCheckBox* chAutoMin = nullptr;
    QCheckBox* chAutoMax = nullptr;
};
