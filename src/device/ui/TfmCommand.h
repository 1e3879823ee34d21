#pragma once
// A service console for one device: sends a typed text unchanged, or wrapped as a direct-mode sensor
// command, and logs the request and the raw reply (length, text, hexadecimal bytes).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class tDevice;
class tTypedNumber;

class TfmCommand : public QDialog {
    Q_OBJECT
public:
    // The device is not owned and must outlive the window.
    TfmCommand(QWidget* owner, tDevice* device);

    void btnSendStrClick();
    void btnSendCmdClick();

    // The reply length field (0 to kMaxReplyLength bytes) and the time-out field (1 to kMaxTimeout ms)
    // of both rows: a send refuses a text out of them with the field's box and sends nothing.
    static const tTypedNumber& LengthField();
    static const tTypedNumber& TimeoutField();
    // The most reply bytes one exchange reads.
    static constexpr int kMaxReplyLength = 65536;
    // The longest wait for a reply, in ms: the exchange blocks the window meanwhile.
    static constexpr int kMaxTimeout = 60000;

    QLineEdit* lbeStr;
    QLineEdit* edStrLen;
    QLineEdit* edStrTO;
    QPushButton* btnSendStr;
    QLineEdit* lbeCmd;
    QLineEdit* edCmdLen;
    QLineEdit* edCmdTO;
    QPushButton* btnSendCmd;
    QPlainTextEdit* mmLog;

private:
    // Appends one line to the log, as a memo's line list does.
    void AddLine(const QString& text);
    void Send(const QString& request, QLineEdit* lengthField, QLineEdit* timeoutField);

    tDevice* Device;
};
