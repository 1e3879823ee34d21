#pragma once
// The axis dialog of a chart: caption, limits and the automatic-limit flags; its caller fills and
// reads the controls.
#include "TSetupDialog.h"

class QCheckBox;
class QLineEdit;

class TfmAxisSetup : public TSetupDialog {
    Q_OBJECT
public:
    explicit TfmAxisSetup(QWidget* owner);

    QLineEdit* lbeCaption = nullptr;
    QLineEdit* lbeMin = nullptr;
    QLineEdit* lbeMax = nullptr;
    QCheckBox* chAutoMin = nullptr;
    QCheckBox* chAutoMax = nullptr;
};
