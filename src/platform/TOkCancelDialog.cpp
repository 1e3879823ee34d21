/*
 * Builds a dialog's button row through AddOkCancelRow, which supplies both buttons, and ties OK to
 * accept only on request.
 */
#include "TOkCancelDialog.h"

#include <QBoxLayout>
#include <QPushButton>

#include "Dialogs.h"

TOkCancelDialog::TOkCancelDialog(QWidget* owner, Qt::WindowFlags flags) : QDialog(owner, flags) {}

QHBoxLayout* TOkCancelDialog::AddButtons(QBoxLayout* layout, bool okAccepts) {
    QHBoxLayout* row = AddOkCancelRow(this, layout, bbOK, bbCancel);
    if (okAccepts) connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    return row;
}
