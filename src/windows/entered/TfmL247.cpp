/*
 * Sets the power of a sensor's electromagnet from one button, whose caption is also where this
 * code keeps the current power. Starting the window asks the sensor for the power, and the reply
 * handler writes the answer into the caption. A click reads it back from there as the text to
 * edit, then sends the accepted text and shows it.
 */
#include "TfmL247.h"

#include <QPointer>
#include <QPushButton>

#include "DeviceTypes.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tEnteredInput.h"
#include "tTypedNumber.h"

namespace {
// The button's caption before the magnet's power, in the language in use.
QString MagnetPrefix() {
    return LoadStr(5377) + u' ';
}

// A power the sensor takes: a whole number from 0 to 255, sent as typed.
const tTypedNumber kPowerField{QStringLiteral("Мощность магнита"), 0, 255, 0};
}  // namespace

TfmL247::TfmL247(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmL247"));
    AddRequestHandler(QStringLiteral("MAGNET=?"), &TfmL247::OnGetMagnet);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("a, °"));

    btnMagnet = new QPushButton(LoadStr(5378), cbMDI);
    btnMagnet->setObjectName(QStringLiteral("btnMagnet"));
    connect(btnMagnet, &QPushButton::clicked, this, [this] { btnMagnetClick(); });
    tEnteredInput::AddToBar(this, btnMagnet);
    LockWhileMeasuring({btnMagnet});
}

void TfmL247::Init() {
    TfmCalibratedSensor::Init();
    SendCommand(QStringLiteral("MAGNET=?"), CMD_REPLY_TEXT);
}

void TfmL247::OnGetMagnet(const QString&, const QString& reply, bool& handled) {
    btnMagnet->setText(MagnetPrefix() + TrimReply(reply));
    handled = true;
}

void TfmL247::btnMagnetClick() {
    const QString caption = btnMagnet->text();
    // The power follows the first colon and space, so "Magnet: 120" gives "120"; a caption without
    // them opens the box with an empty text.
    const int colon = caption.indexOf(QStringLiteral(": "));
    QString text = colon < 0 ? QString() : caption.mid(colon + 2);
    if (!kPowerField.Ask(LoadStr(20005), QStringLiteral("Введите мощность магнита (0..255):"), text)) return;
    QPointer<TfmL247> self(this);
    SendCommand(QStringLiteral("MAGNET=") + text, CMD_REPLY_NONE);
    // The window may be gone when SendCommand returns, so the button is touched only while self
    // still points to it.
    if (self) btnMagnet->setText(MagnetPrefix() + text);
}

QJsonObject TfmL247::State() const {
    return {{QStringLiteral("magnet"), btnMagnet->text()}};
}
