#include "TOkCancelDialog.h"

#include <QBoxLayout>
#include <QPushButton>

#include "Dialogs.h"

TOkCancelDialog::TOkCancelDialog(QWidget* owner, Qt::WindowFlags flags) : QDialog(owner, flags) {}

void TOkCancelDialog::AddButtons(QBoxLayout* layout, bool okAccepts) {
    AddOkCancelRow(this, layout, bbOK, bbCancel);
    if (okAccepts) connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
}
