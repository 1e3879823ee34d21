#pragma once
// Asks for the lower and upper limit of an axis. The caller appends the axis name to the caption,
// fills both edits, shows the dialog and reads the edits after OK; OK closes only when both texts are
// numbers and the lower is below the upper.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

class TfmLimits : public QDialog {
    Q_OBJECT
public:
    explicit TfmLimits(QWidget* owner);
    ~TfmLimits() override;

    void bbOKClick();

    QGroupBox* gbLimits = nullptr;
    QLineEdit* lbeLow = nullptr;
    QLineEdit* lbeHigh = nullptr;
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;
};
