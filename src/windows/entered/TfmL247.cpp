#include "TfmL247.h"

#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "DeviceTypes.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tEnteredInput.h"

namespace {
// The button's caption before the magnet's power, in the language in use.
QString MagnetPrefix() {
    return LoadStr(5377) + u' ';
}

// A power the sensor takes: an integer from 0 to 255. A control character, which the integer
// conversion would pass as a blank, would end or split the command that carries the text as typed.
bool IsPower(const QString& text) {
    if (std::any_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return false;
    bool ok = false;
    const int power = text.toInt(&ok, 10);
    return ok && power >= 0 && power <= 255;
}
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
    const int colon = caption.indexOf(QStringLiteral(": "));
    QString text = colon < 0 ? QString() : caption.mid(colon + 2);
    if (!tEnteredInput::Ask(
            QStringLiteral("Введите мощность магнита (0..255):"), text, [](const QString& typed) {
                return IsPower(typed) ? QString()
                                      : QStringLiteral("Значение должно лежать в пределах от 0 до 255 ед.");
            }))
        return;
    QPointer<TfmL247> self(this);
    SendCommand(QStringLiteral("MAGNET=") + text, CMD_REPLY_NONE);
    if (self) btnMagnet->setText(MagnetPrefix() + text);
}

QJsonObject TfmL247::State() const {
    return {{QStringLiteral("magnet"), btnMagnet->text()}};
}
