/*
 * Extends the two sub-channel window with a choice of direct or alternating voltage, which is
 * queried after a sub-channel's table query, set from the box and locked together with the
 * inherited choices.
 */
#include "TfmV610.h"

#include <QComboBox>
#include <QPointer>

#include "DeviceTypes.h"
#include "Exceptions.h"
#include "tBarControls.h"
#include "tVoltageKind.h"
#include "StringTable.h"

TfmV610::TfmV610(QWidget* owner) : TfmF749(owner) {
    setObjectName(QStringLiteral("fmV610"));
    cbVoltage = new QComboBox(cbMDI);
    cbVoltage->setObjectName(QStringLiteral("cbVoltage"));
    cbVoltage->addItems({QStringLiteral("Постоянный ток"), QStringLiteral("Переменный ток")});
    cbVoltage->setCurrentIndex(0);
    tBarControls::Place(this, cbVoltage);
    connect(cbVoltage, &QComboBox::activated, this, [this] { cbVoltageChange(cbVoltage); });
    AddCommandHandler(QStringLiteral("VOLTAGE"), &TfmV610::OnSetVoltage);
}

void TfmV610::AfterTableQuery() {
    SendCommand(QStringLiteral("VOLTAGE=?"), CMD_REPLY_BYTE);
}

void TfmV610::EnableChoices(bool enabled) {
    TfmF749::EnableChoices(enabled);
    cbVoltage->setEnabled(enabled);
}

// An index for which tVoltageKind has no command yields an empty text, and the exception then
// stops the change before anything is sent.
void TfmV610::cbVoltageChange(QObject* sender) {
    if (!qobject_cast<QComboBox*>(sender)) return;
    const QString command = tVoltageKind::Command(cbVoltage->currentIndex());
    if (command.isEmpty()) throw Exception(LoadStr(6387));
    SendCommand(command, CMD_REPLY_NONE);
}

// Each answer about the kind also has both limits read again. The guard covers the window being
// destroyed during the first query.
void TfmV610::OnSetVoltage(const QString&, const QString& reply, bool& handled) {
    tVoltageKind::Select(cbVoltage, reply);
    handled = true;
    QPointer<TfmV610> self(this);
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
}
