/*
 * Adds a scope selector and a room temperature button to the base thermometer window. Init asks
 * the sensor for both, and the replies fill the controls. A reply about the scope also triggers
 * fresh queries for the value range and the room temperature, so those follow the scope without
 * the selector's own handler asking for them.
 */
#include "TfmF547.h"

#include <QComboBox>
#include <QPointer>
#include <QToolButton>

#include "DeviceTypes.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tEnteredInput.h"
#include "tTypedNumber.h"

namespace {
const QString kF547Prefix = QStringLiteral("To=");
}

TfmF547::TfmF547(QWidget* owner) : TfmF549(owner) {
    setObjectName(QStringLiteral("fmF547"));
    // Registered for the command name alone, so that OnSetScope serves the answer to the query as
    // well as that to a set command.
    AddCommandHandler(QStringLiteral("SCOPE"), &TfmF547::OnSetScope);
    AddRequestHandler(QStringLiteral("EXT_TEMP=?"), &TfmF547::OnGetExtTemp);

    cbScope = new QComboBox(cbMDI);
    cbScope->setObjectName(QStringLiteral("cbScope"));
    cbScope->addItems({LoadStr(5338), LoadStr(5339), LoadStr(5340)});
    cbScope->setCurrentIndex(-1);
    cbScope->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The user's choice only; the sensor's answers select an item without sending it back.
    connect(cbScope, &QComboBox::activated, this, [this] { cbScopeChange(); });
    tEnteredInput::AddToBar(this, cbScope);

    sbTemp = new QToolButton(cbMDI);
    sbTemp->setObjectName(QStringLiteral("sbTemp"));
    sbTemp->setText(kF547Prefix);
    connect(sbTemp, &QToolButton::clicked, this, [this] { sbTempClick(); });
    tEnteredInput::AddToBar(this, sbTemp);
    LockWhileMeasuring({cbScope, sbTemp});
}

void TfmF547::Init() {
    TfmF549::Init();
    // Sending may end with the window destroyed, hence the check before the second query.
    QPointer<TfmF547> self(this);
    SendCommand(QStringLiteral("SCOPE=?"), CMD_REPLY_BYTE);
    if (self) SendCommand(QStringLiteral("EXT_TEMP=?"), CMD_REPLY_TEXT);
}

void TfmF547::OnSetScope(const QString&, const QString& reply, bool& handled) {
    // A query's answer is the scope's digit; a set command's acknowledgement carries none.
    if (reply.size() == 1 && reply.at(0).isDigit()) {
        const int index = reply.at(0).digitValue();
        // A digit beyond the list clears the selection: with three items, 2 selects the last and 3
        // gives -1.
        cbScope->setCurrentIndex(index < cbScope->count() ? index : -1);
    }
    handled = true;
    // Each scope has its own value range, and the sensor reports the room temperature it keeps.
    QPointer<TfmF547> self(this);
    SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("EXT_TEMP=?"), CMD_REPLY_TEXT);
}

// Replaces the whole caption, which is also where sbTempClick takes its starting text from.
void TfmF547::OnGetExtTemp(const QString&, const QString& reply, bool& handled) {
    sbTemp->setText(kF547Prefix + TrimReply(reply));
    handled = true;
}

// Sends the item's index as the scope's digit, so the order of the items in the list is part of
// the protocol.
void TfmF547::cbScopeChange() {
    const int index = cbScope->currentIndex();
    if (index < 0) return;
    SendCommand(QStringLiteral("SCOPE=") + QString::number(index), CMD_REPLY_NONE);
}

void TfmF547::sbTempClick() {
    // The part after the first equals sign: "To=23.5" gives "23.5", and the bare prefix gives an
    // empty text.
    QString text = sbTemp->text().section(u'=', 1);
    static const tTypedNumber room{QStringLiteral("Комнатная температура, °C"), 10, 40, 1};
    double t = 0;
    if (!room.Ask(LoadStr(20005), LoadStr(6371), text, &t)) return;
    // The number is formatted anew from the parsed value, so the sensor and the caption get the
    // same text whatever way it was typed.
    const QString value = tEnteredInput::WithPoint(QStringLiteral("0.0"), t);
    QPointer<TfmF547> self(this);
    SendCommand(QStringLiteral("EXT_TEMP=") + value, CMD_REPLY_NONE);
    // The caption changes after the send, so the window must be known to exist still.
    if (self) sbTemp->setText(kF547Prefix + value);
}

// The limits are read from the plot's left axis, so they show the range as displayed.
QJsonObject TfmF547::State() const {
    return {{QStringLiteral("scope"), cbScope->currentIndex()},
            {QStringLiteral("temperature"), sbTemp->text()},
            {QStringLiteral("min"), Plot0->LeftAxis()->Min()},
            {QStringLiteral("max"), Plot0->LeftAxis()->Max()}};
}
