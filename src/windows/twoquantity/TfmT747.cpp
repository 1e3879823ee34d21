/*
 * Fits the two-quantity window to a pressure and temperature sensor with its own start-up and a
 * resolution box. Init replaces the base's set-up by channel with one fixed sequence, whose range
 * replies are stored by the base's handlers. The answer to DS_MODE=? selects an entry of cbBits,
 * and a choice made there goes back to the sensor as DS_MODE= with the entry's index.
 */
#include "TfmT747.h"

#include <QComboBox>
#include <QEvent>

#include "DeviceTypes.h"
#include "Exceptions.h"
#include "Utils.h"
#include "tBarControls.h"

namespace {

tTwoQuantityModel T747Model() {
    tTwoQuantityModel m;
    m.ChannelCommand = QStringLiteral("SUBCHANNEL");
    m.SetQuantities(QStringLiteral("P(T)"), QStringLiteral("P(t); T(t)"), QStringLiteral("P, кПа"),
                    QStringLiteral("t, °C"));
    m.Format2 = QStringLiteral("0.###");
    m.XYName = QStringLiteral("PT");
    m.Name1 = QStringLiteral("P");
    m.Name2 = QStringLiteral("T");
    m.PostsMarkerMoves = false;
    m.PostsPointAdded = false;
    m.AverageAll = true;
    m.LimitMinKey = QStringLiteral("T_MIN");
    m.LimitMaxKey = QStringLiteral("T_MAX");
    m.LimitMin = -55;
    m.LimitMax = 120;
    return m;
}

}  // namespace

TfmT747::TfmT747(QWidget* owner) : TfmTwoQuantity(owner, T747Model()) {
    setObjectName(QStringLiteral("fmT747"));
    // Second names for the base's plots and lines, not new objects; the base constructor has
    // already created them.
    PlotPT = PlotFX;
    PlotP = PlotF;
    PlotT = PlotX;
    LinePT = LineFX;
    LineP = LineF;
    LineT = LineX;
    AddRequestHandler(QStringLiteral("DS_MODE=?"), &TfmT747::OnGetDsMode);
    // The index of an entry is the number sent and received as the mode, from 0 for 9 bits to 3
    // for 12 bits, so the order of the entries must stay.
    cbBits = tBarControls::Choice(this, "cbBits",
                                  {QStringLiteral("9 бит"), QStringLiteral("10 бит"),
                                   QStringLiteral("11 бит"), QStringLiteral("12 бит")},
                                  3, &TfmT747::cbBitsChange);
    LockWhileMeasuring({cbBits});
}

void TfmT747::Init() {
    // The stream window's step, then this sensor's own sequence.
    TfmDatMeasureMDI::Init();
    cbInterpol->hide();
    // The range questions name no channel, so each pair of them must follow its own SUBCHANNEL
    // command.
    SendInOrder({{"ADC_REF", CMD_REPLY_TEXT},
                 {"ADC_DROP", CMD_REPLY_TEXT},
                 {"TABLE=?", CMD_REPLY_BYTE},
                 {"DS_MODE=?", CMD_REPLY_BYTE},
                 {"SUBCHANNEL=?", CMD_REPLY_BYTE},
                 {"SUBCHANNEL=0", CMD_REPLY_NONE},
                 {"MIN_VALUE=?", CMD_REPLY_TEXT},
                 {"MAX_VALUE=?", CMD_REPLY_TEXT},
                 {"SUBCHANNEL=1", CMD_REPLY_NONE},
                 {"MIN_VALUE=?", CMD_REPLY_TEXT},
                 {"MAX_VALUE=?", CMD_REPLY_TEXT}});
}

void TfmT747::OnSetMode(const QString& request, const QString& reply, bool& handled) {
    // Passes over TfmTwoQuantity::OnSetMode, whose switching between the channels is not wanted
    // here.
    TfmDatCMeasureMDI::OnSetMode(request, reply, handled);
}

void TfmT747::OnGetDsMode(const QString& request, const QString& reply, bool& handled) {
    bool ok = false;
    const int item = TrimReply(reply).toInt(&ok);
    // A reply of 2 selects 11 bits; one that is no number changes nothing and leaves handled
    // unset.
    if (!ok) throw ReplyError(QStringLiteral("TfmT747::OnGetDsMode"), request, reply);
    cbBits->setCurrentIndex(item);
    handled = true;
}

void TfmT747::cbBitsChange() {
    SendCommand(QStringLiteral("DS_MODE=") + QString::number(cbBits->currentIndex()), CMD_REPLY_NONE);
}

bool TfmT747::eventFilter(QObject* watched, QEvent* event) {
    // The control bar's double click does nothing in this window.
    if (watched == cbMDI && event->type() == QEvent::MouseButtonDblClick) return true;
    return TfmTwoQuantity::eventFilter(watched, event);
}
