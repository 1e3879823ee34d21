#pragma once
// The dialog "Коэффициенты" of the two-channel ion meters: the coefficients A and B of an electrode's
// activity-index line Y = A·X + B and the range of values. It keeps what is typed and does nothing
// more; no window opens it.
#include "TOkCancelDialog.h"

class QLineEdit;

class TfmV047_Calibrate : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TfmV047_Calibrate(QWidget* owner);

    QLineEdit* edA = nullptr;
    QLineEdit* edB = nullptr;
    QLineEdit* edFrom = nullptr;
    QLineEdit* edTo = nullptr;
};
