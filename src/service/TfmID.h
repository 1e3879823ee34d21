#pragma once
// The hub's identification poll: on every tick of its timer the next hub port (0, 1, 2, 3, 0, ...)
// whose box is checked is asked "ID <port>", and the request and the reply go into the memo.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TTimer;
class tDevice;
class tTypedNumber;

class TfmID : public QDialog {
    Q_OBJECT
public:
    // The device is not owned and must outlive the window.
    TfmID(QWidget* owner, tDevice* device);

    // The period field: whole milliseconds from 1 to a day; a start refuses a text out of it with the
    // field's box.
    static const tTypedNumber& PeriodField();

    void SpeedButton1Click();
    void Timer1Timer();

    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QPushButton* SpeedButton1;
    QLineEdit* edTO;
    QPlainTextEdit* Memo1;
    TTimer* Timer1;

private:
    tDevice* Device;
};
