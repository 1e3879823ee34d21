#pragma once
// A service console for one device: sends a typed text unchanged, or wrapped as a direct-mode sensor
// command, and logs the request and the raw reply (length, text, hexadecimal bytes).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class tDevice;

class TfmCommand : public QDialog {
    Q_OBJECT
public:
    // The device is not owned and must outlive the window.
    TfmCommand(QWidget* owner, tDevice* device);

    void btnSendStrClick();
    void btnSendCmdClick();

    // The number typed in a field, or def when the text is not one or lies outside [min, max].
    static int FieldValue(const QString& text, int def, int min, int max);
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
    void Send(const QString& request, const QLineEdit* lengthField, const QLineEdit* timeoutField);

    tDevice* Device;
};
