#pragma once
// The keyboard help of the 3D plot's property dialog: a tool window centred on its owner that lists
// the keypad keys and two hints; "Ok" hides it.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TGG3DHelp : public QDialog {
    Q_OBJECT
public:
    explicit TGG3DHelp(QWidget* owner);

    void OKButtonClick();

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
