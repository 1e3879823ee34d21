#pragma once
// The frame shared by the set-up dialogs: a single border with system menu and minimize box, opened
// centred on the window it belongs to (its owner unless another is named), with the OK and Cancel row.
#include <QPointer>

#include "TOkCancelDialog.h"

class TSetupDialog : public TOkCancelDialog {
    Q_OBJECT
public:
    explicit TSetupDialog(QWidget* owner);

    // The window the dialog opens centred on; the owner by default.
    void SetCentreOn(QWidget* window) { centreOn_ = window; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> centreOn_;
};
