#include "TfmCommand.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "Cp1251.h"
#include "Device.h"
#include "tTypedNumber.h"

namespace {

QLineEdit* Field(QWidget* parent, const char* name, const char* text, int width) {
    auto* e = new QLineEdit(QString::fromUtf8(text), parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0) e->setFixedWidth(width);
    return e;
}

QPushButton* SendButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral(">>"), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(40);
    b->setAutoDefault(false);
    return b;
}

// Control characters of a reply (the status byte 0 comes first in most of them) are shown as dots, as
// hex viewers do, so the text stays on its log line and nothing after a zero byte is hidden; the HEX
// line has the bytes.
QString Visible(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20) c = QChar(u'\u00B7');
    return out;
}

}  // namespace

TfmCommand::TfmCommand(QWidget* owner, tDevice* device) : QDialog(owner), Device(device) {
    setObjectName(QStringLiteral("fmCommand"));
    setWindowTitle(QStringLiteral("Отправка команды"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(453, 409);

    lbeStr = Field(this, "lbeStr", "I", 0);
    edStrLen = Field(this, "edStrLen", "39", 48);
    edStrTO = Field(this, "edStrTO", "1000", 56);
    btnSendStr = SendButton(this, "btnSendStr");
    lbeCmd = Field(this, "lbeCmd", "READY=?", 0);
    edCmdLen = Field(this, "edCmdLen", "39", 48);
    edCmdTO = Field(this, "edCmdTO", "1000", 56);
    btnSendCmd = SendButton(this, "btnSendCmd");
    mmLog = new QPlainTextEdit(this);
    mmLog->setObjectName(QStringLiteral("mmLog"));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mmLog->setFont(mono);
    mmLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* strLabel = new QLabel(QStringLiteral("Строка: "), this);
    strLabel->setObjectName(QStringLiteral("lbeStrLabel"));
    strLabel->setBuddy(lbeStr);
    auto* cmdLabel = new QLabel(QStringLiteral("\"C\" команда: "), this);
    cmdLabel->setObjectName(QStringLiteral("lbeCmdLabel"));
    cmdLabel->setBuddy(lbeCmd);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(strLabel, 0, 0);
    grid->addWidget(lbeStr, 0, 1);
    grid->addWidget(edStrLen, 0, 2);
    grid->addWidget(edStrTO, 0, 3);
    grid->addWidget(btnSendStr, 0, 4);
    grid->addWidget(cmdLabel, 1, 0);
    grid->addWidget(lbeCmd, 1, 1);
    grid->addWidget(edCmdLen, 1, 2);
    grid->addWidget(edCmdTO, 1, 3);
    grid->addWidget(btnSendCmd, 1, 4);
    grid->addWidget(mmLog, 2, 0, 1, 5);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    connect(btnSendStr, &QPushButton::clicked, this, &TfmCommand::btnSendStrClick);
    connect(btnSendCmd, &QPushButton::clicked, this, &TfmCommand::btnSendCmdClick);
}

const tTypedNumber& TfmCommand::LengthField() {
    static const tTypedNumber field{QStringLiteral("Длина ответа, байт"), 0, kMaxReplyLength, 0};
    return field;
}

const tTypedNumber& TfmCommand::TimeoutField() {
    static const tTypedNumber field{QStringLiteral("Время ожидания ответа, мс"), 1, kMaxTimeout, 0};
    return field;
}

void TfmCommand::btnSendStrClick() {
    Send(lbeStr->text(), edStrLen, edStrTO);
}

void TfmCommand::btnSendCmdClick() {
    const QString text = lbeCmd->text();
    Send(QStringLiteral("C %1 ").arg(cp1251::Encode(text).size()) + text, edCmdLen, edCmdTO);
}

void TfmCommand::AddLine(const QString& text) {
    QTextCursor cursor(mmLog->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text + u'\n');
    mmLog->moveCursor(QTextCursor::End);
}

void TfmCommand::Send(const QString& request, QLineEdit* lengthField, QLineEdit* timeoutField) {
    // A length the reply buffer cannot hold, a time-out longer than a minute (the window waits that
    // long without answering) or a text that is no whole number is refused with the field's box before
    // anything is sent or logged; the field keeps the text to be mended.
    if (!LengthField().Confirm(lengthField) || !TimeoutField().Confirm(timeoutField)) return;
    const int replyLength = static_cast<int>(*LengthField().Read(lengthField->text()));
    const int timeoutMs = static_cast<int>(*TimeoutField().Read(timeoutField->text()));
    AddLine(QString());
    AddLine(QStringLiteral("<- :") + request);
    // A failed exchange is not reported apart: the log shows what arrived.
    QString reply;
    if (Device) Device->SendTextRequest(request, replyLength, timeoutMs, reply);
    const QByteArray bytes = cp1251::Encode(reply);
    QString hex;
    for (char b : bytes)
        hex += QStringLiteral(" %1").arg(static_cast<uint8_t>(b), 2, 16, QChar(u'0')).toUpper();
    AddLine(QStringLiteral("-> LEN:") + QString::number(bytes.size()));
    AddLine(QStringLiteral("-> BIN:") + Visible(reply));
    AddLine(QStringLiteral("-> HEX:") + hex);
    AddLine(QString());
}
