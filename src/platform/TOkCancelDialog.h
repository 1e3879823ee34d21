#pragma once
// A dialog that ends on its OK and Cancel buttons: the row of the two at the bottom of its layout.
#include <QDialog>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;

class TOkCancelDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

protected:
    explicit TOkCancelDialog(QWidget* owner, Qt::WindowFlags flags = {});

    // The OK (the default button) and Cancel row under layout. OK accepts the dialog unless the dialog
    // connects it itself; Cancel rejects it. Returns the row, for the buttons a dialog puts before them.
    QHBoxLayout* AddButtons(QBoxLayout* layout, bool okAccepts = true);
};
