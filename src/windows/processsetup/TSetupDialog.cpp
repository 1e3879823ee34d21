/*
 * Gives every set-up dialog a fixed-size window frame at construction and, each time it is shown,
 * moves it over the window held in centreOn_.
 */
#include "TSetupDialog.h"

#include "Dialogs.h"

TSetupDialog::TSetupDialog(QWidget* owner) : TOkCancelDialog(owner), centreOn_(owner) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
}

// The base handler runs first; centring happens at each show, so a SetCentreOn made after
// construction but before showing still takes effect.
void TSetupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnOwner(this, centreOn_);
}
