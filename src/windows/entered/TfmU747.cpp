/*
 * Keeps the solution's temperature of a pH sensor on a button and sends it to the sensor as
 * EXT_TEMP. Starting the window first sets 20, then asks for the value in force, and the reply
 * replaces the caption. A click takes the number out of the caption, asks for a new one, sends it
 * and shows it.
 */
#include "TfmU747.h"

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
// The button's caption before the solution's temperature, in the language in use.
QString U747Prefix() {
    return LoadStr(5379);
}
}  // namespace

TfmU747::TfmU747(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmU747"));
    AddRequestHandler(QStringLiteral("EXT_TEMP=?"), &TfmU747::OnGetExtTemp);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("pH"));
    Plot0->LeftAxis()->SetTicksCount(15);
    Plot0->LeftAxis()->SetLabelFormat(QStringLiteral("###0.0#"));

    sbTemp = new QToolButton(cbMDI);
    sbTemp->setObjectName(QStringLiteral("sbTemp"));
    sbTemp->setText(U747Prefix() + QStringLiteral("20"));
    connect(sbTemp, &QToolButton::clicked, this, [this] { sbTempClick(); });
    tEnteredInput::AddToBar(this, sbTemp);
    LockWhileMeasuring({sbTemp});
}

void TfmU747::Init() {
    TfmCalibratedSensor::Init();
    QPointer<TfmU747> self(this);
    // The sensor starts from a solution at 20 °C whenever its window starts.
    SendCommand(QStringLiteral("EXT_TEMP=20"), CMD_REPLY_NONE);
    // The window may have been destroyed during the send; nothing of it, the button included, may
    // be used after that.
    if (!self) return;
    sbTemp->setText(U747Prefix() + QStringLiteral("20"));
    SendCommand(QStringLiteral("EXT_TEMP=?"), CMD_REPLY_TEXT);
}

void TfmU747::OnGetExtTemp(const QString&, const QString& reply, bool& handled) {
    sbTemp->setText(U747Prefix() + TrimReply(reply));
    handled = true;
}

void TfmU747::OnGetUnits(const QString& request, const QString&, bool& handled) {
    // The base gets an empty reply in place of the sensor's, so no unit reaches the axis caption;
    // the request counts as handled whatever the base decides.
    TfmCalibratedSensor::OnGetUnits(request, QString(), handled);
    handled = true;
}

void TfmU747::sbTempClick() {
    // The caption is the only store of the value: what follows its first "=" is offered for
    // editing, and a caption without "=" offers an empty text.
    QString text = sbTemp->text().section(u'=', 1);
    static const tTypedNumber solution{QStringLiteral("Температура раствора, °C"), 0, 100, 1};
    double t = 0;
    if (!solution.Ask(LoadStr(20005), QStringLiteral("Введите температуру раствора, °C:"), text, &t)) return;
    // The sensor and the button get the same text, with a point and one decimal: 25 becomes
    // "25.0".
    const QString value = tEnteredInput::WithPoint(QStringLiteral("0.0"), t);
    QPointer<TfmU747> self(this);
    SendCommand(QStringLiteral("EXT_TEMP=") + value, CMD_REPLY_NONE);
    if (self) sbTemp->setText(U747Prefix() + value);
}

QJsonObject TfmU747::State() const {
    return {{QStringLiteral("temperature"), sbTemp->text()},
            {QStringLiteral("caption"), Plot0->LeftAxis()->Caption()}};
}
