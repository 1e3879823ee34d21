#pragma once
// The frame shared by the set-up dialogs: a single border with system menu and minimize box, opened
// centred on the window it belongs to (its owner unless another is named).
#include <QDialog>
#include <QPointer>

class QBoxLayout;
class QPushButton;

class TSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSetupDialog(QWidget* owner);

    // The window the dialog opens centred on; the owner by default.
    void SetCentreOn(QWidget* window) { centreOn_ = window; }

protected:
    // The OK (accepting unless the dialog connects it itself) and Cancel buttons under the layout.
    void AddButtons(QBoxLayout* layout, bool okAccepts = true);
    void showEvent(QShowEvent* event) override;

public:
    QPushButton* bbOK = nullptr;
    QPushButton* bbCancel = nullptr;

private:
    QPointer<QWidget> centreOn_;
};
