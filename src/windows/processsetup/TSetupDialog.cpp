#include "TSetupDialog.h"

#include <QBoxLayout>
#include <QPushButton>

#include "Dialogs.h"

TSetupDialog::TSetupDialog(QWidget* owner) : QDialog(owner), centreOn_(owner) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
}

void TSetupDialog::AddButtons(QBoxLayout* layout, bool okAccepts) {
    AddOkCancelRow(this, layout, bbOK, bbCancel);
    if (okAccepts) connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TSetupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnOwner(this, centreOn_);
}
