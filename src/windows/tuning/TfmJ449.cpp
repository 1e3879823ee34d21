/*
 * Drives a unit whose power and time are kept here only as the captions of two buttons. Init asks
 * for both after the base start-up, and the reply handlers write the answers into the captions. A
 * click reads its caption back as the default of a dialogue, sends the accepted number and
 * rewrites the caption. The stop button is left out of LockWhileMeasuring, so that it can be used
 * during a measurement.
 */
#include "TfmJ449.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "DeviceTypes.h"
#include "Sleeper.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"
#include "tReadinessCheck.h"

namespace {

// The buttons' captions before their values, in the language in use.
QString PowerCaption() {
    return LoadStr(5401);
}
QString TimeCaption() {
    return LoadStr(5402);
}

// The value a button's caption shows: the text after its first ": ".
QString CaptionValue(const QPushButton* button) {
    // A caption "A: 50" has its separator at 1 and gives "50" from position 3. Without a separator
    // the result is empty and the dialogue opens with no default, so the loaded caption texts must
    // contain ": " themselves.
    const QString caption = button->text();
    const qsizetype p = caption.indexOf(QStringLiteral(": "));
    return p < 0 ? QString() : caption.mid(p + 2, 255);
}

}  // namespace

TfmJ449::TfmJ449(QWidget* owner) : TfmDatSensor(owner) {
    setObjectName(QStringLiteral("fmJ449"));
    AddRequestHandler(QStringLiteral("TIME=?"), &TfmJ449::OnGetTime);
    AddRequestHandler(QStringLiteral("POWER=?"), &TfmJ449::OnGetPower);
    resize(938, height());
    Plot0->LeftAxis()->SetTicksCount(13);

    btnPower = new QPushButton(PowerCaption(), cbMDI);
    btnPower->setObjectName(QStringLiteral("btnPower"));
    connect(btnPower, &QPushButton::clicked, this, [this] { btnPowerClick(); });
    btnTime = new QPushButton(TimeCaption(), cbMDI);
    btnTime->setObjectName(QStringLiteral("btnTime"));
    connect(btnTime, &QPushButton::clicked, this, [this] { btnTimeClick(); });
    // Glyphs only.
    bbStop = new QToolButton(cbMDI);
    bbStop->setObjectName(QStringLiteral("bbStop"));
    bbStop->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    bbStop->setToolTip(QStringLiteral("Принудительная остановка"));
    connect(bbStop, &QToolButton::clicked, this, [this] { bbStopClick(); });
    bbCooling = new QToolButton(cbMDI);
    bbCooling->setObjectName(QStringLiteral("bbCooling"));
    bbCooling->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    bbCooling->setToolTip(QStringLiteral("Принудительное охлаждение"));
    connect(bbCooling, &QToolButton::clicked, this, [this] { bbCoolingClick(); });
    for (QWidget* w : {static_cast<QWidget*>(btnPower), static_cast<QWidget*>(btnTime),
                       static_cast<QWidget*>(bbStop), static_cast<QWidget*>(bbCooling)})
        readiness::PlaceOnBar(this, w);
    LockWhileMeasuring({btnPower, btnTime, bbCooling, sbMarker});
    // The horizontal markers serve this window too.
    sbMarker->show();
}

void TfmJ449::Init() {
    // The pointer turns null if the window is destroyed during the base start-up or the first
    // query; the remaining sends are then skipped.
    QPointer<TfmJ449> self(this);
    TfmDatSensor::Init();
    if (self) SendCommand(QStringLiteral("POWER=?"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("TIME=?"), CMD_REPLY_TEXT);
}

void TfmJ449::OnGetPower(const QString&, const QString& reply, bool& handled) {
    // The reply is shown as received, without parsing, and btnPowerClick later offers it as the
    // default.
    btnPower->setText(PowerCaption() + reply.trimmed());
    handled = true;
}

void TfmJ449::OnGetTime(const QString&, const QString& reply, bool& handled) {
    btnTime->setText(TimeCaption() + reply.trimmed());
    handled = true;
}

void TfmJ449::btnPowerClick() {
    QString text = CaptionValue(btnPower);
    // Cancelling leaves here before anything is sent, so the caption keeps the last value.
    if (!readiness::AskInteger(LoadStr(5410), LoadStr(5411), 1, 100, text)) return;
    QPointer<TfmJ449> self(this);
    SendCommand(QStringLiteral("POWER=") + text, CMD_REPLY_NONE);
    // The command asks for no reply, so the caption is set from the typed text and not from an
    // answer.
    if (self) btnPower->setText(PowerCaption() + text);
}

void TfmJ449::btnTimeClick() {
    QString text = CaptionValue(btnTime);
    if (!readiness::AskInteger(LoadStr(5412), LoadStr(5413), 1, 30, text)) return;
    QPointer<TfmJ449> self(this);
    SendCommand(QStringLiteral("TIME=") + text, CMD_REPLY_NONE);
    if (self) btnTime->setText(TimeCaption() + text);
}

void TfmJ449::bbStopClick() {
    // Handling events on both sides of the pause may close and delete this window, so the send
    // below depends on the guarded pointer.
    QPointer<TfmJ449> self(this);
    QCoreApplication::processEvents();
    DeviceSleep(kStopPauseMs);
    QCoreApplication::processEvents();
    // The stop goes out also while measuring: the device road writes it between two reads.
    if (self) SendCommand(QStringLiteral("STOP"), CMD_REPLY_NONE);
}

void TfmJ449::bbCoolingClick() {
    SendCommand(QStringLiteral("COOLING"), CMD_REPLY_NONE);
}

void TfmJ449::OnMeasureStart() {
    for (Tsp_LineMarker* m : {hLineMarker0, hStaticMarker0}) {
        m->SetVisible(false);
        m->SetTag(0);
    }
    TfmDatSensor::OnMeasureStart();
}

QJsonObject TfmJ449::State() const {
    return {{QStringLiteral("power"), btnPower->text()},
            {QStringLiteral("time"), btnTime->text()},
            {QStringLiteral("stop"), bbStop->isEnabled()},
            {QStringLiteral("cooling"), bbCooling->isEnabled()}};
}
