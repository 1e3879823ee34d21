#pragma once
// Asks for the lower and upper limit of an axis: the caption names the axis, both edits show the
// limits, and OK closes only when both texts are numbers and the lower is below the upper.
#include "TOkCancelDialog.h"

class QGroupBox;
class QLineEdit;

class TfmLimits : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmLimits(QWidget* owner);
    ~TfmLimits() override;

    void bbOKClick();

    // Shows the dialog for the axis of that name with the limits in format; OK puts the texts into
    // low and high (either decimal separator) and returns true.
    static bool Ask(QWidget* owner, const QString& axis, const QString& format, double& low, double& high);

    QGroupBox* gbLimits = nullptr;
    QLineEdit* lbeLow = nullptr;
    QLineEdit* lbeHigh = nullptr;
};
