#pragma once
// The chart parameter dialog: the chart's name, the formulas (or fields) of its abscissa and
// ordinate, and five display switches; its caller fills and reads the controls.
#include "TSetupDialog.h"

class QLineEdit;
class QListWidget;

class TfmChartSetup : public TSetupDialog {
    Q_OBJECT
public:
    explicit TfmChartSetup(QWidget* owner);

    // Whether item i of chParams is checked, and setting it.
    bool Checked(int i) const;
    void SetChecked(int i, bool on);

    QLineEdit* lbeCaption = nullptr;
    QLineEdit* lbeX = nullptr;
    QLineEdit* lbeY = nullptr;
    QListWidget* chParams = nullptr;
};
