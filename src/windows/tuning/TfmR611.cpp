#include "TfmR611.h"

#include <QComboBox>
#include <QPointer>

#include "DeviceTypes.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "tReadinessCheck.h"

TfmR611::TfmR611(QWidget* owner) : TfmR61U(owner) {
    setObjectName(QStringLiteral("fmR611"));
    AddCommandHandler(QStringLiteral("LED_SELECT"),
                      [this](const QString& rq, const QString& rp, bool& h) { OnGetLedSelect(rq, rp, h); });
    cbLedType = new QComboBox(cbMDI);
    cbLedType->setObjectName(QStringLiteral("cbLedType"));
    cbLedType->addItems({QStringLiteral("475 нм"), QStringLiteral("525 нм"), QStringLiteral("590 нм")});
    cbLedType->setCurrentIndex(0);
    cbLedType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The user's choice only; the window's own selections send nothing.
    connect(cbLedType, &QComboBox::activated, this, [this] { cbLedTypeChange(); });
    readiness::PlaceOnBar(this, cbLedType);
    LockWhileMeasuring({cbLedType});
}

void TfmR611::Init() {
    QPointer<TfmR611> self(this);
    TfmR61U::Init();
    if (self) SendCommand(QStringLiteral("LED_SELECT=?"), CMD_REPLY_TEXT);
}

void TfmR611::OnGetLedSelect(const QString&, const QString& reply, bool& handled) {
    // Only an LED's digit selects: an acknowledgement of a choice ("CONNECT: Ok." through a hub)
    // leaves the selection as the user made it.
    if (!reply.isEmpty()) {
        const int index = reply.at(0).unicode() - u'0';
        if (index >= 0 && index < cbLedType->count()) cbLedType->setCurrentIndex(index);
    }
    handled = true;
}

void TfmR611::cbLedTypeChange() {
    SendCommand(QStringLiteral("LED_SELECT=") + QString::number(cbLedType->currentIndex()), CMD_REPLY_NONE);
}

QJsonObject TfmR611::State() const {
    QJsonObject o = TfmR61U::State();
    o.insert(QStringLiteral("led"), cbLedType->currentText());
    return o;
}
