/*
 * Runs a force and displacement sensor through lists of text commands, with force on source
 * channel 0 and displacement on channel 1. SendAll sends each list in order, and the reply
 * handlers file captions and units under the channel in FSrcChannel, so a SRC_CHANNEL command has
 * to precede the queries meant for that channel. The range ties in with the limits: its reply
 * handler asks for the minimum and maximum again. The export reads the force and displacement
 * lines in parallel, pairing points by index.
 */
#include "TfmKF49.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QPointer>
#include <QToolButton>
#include <algorithm>

#include "DeviceTypes.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "Sleeper.h"
#include "TfmKF47.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"
#include "StringTable.h"

namespace {

// The reply kind that SendCommand is told to expect, chosen from the exact command text: "RANGE=?"
// gives a byte, "SRC_CHANNEL=1" none, "MIN_VALUE=?" text. A new one-byte query has to be added
// here, or it is sent as a text query.
int CommandReplyLength(const QString& command) {
    if (command == QLatin1String("MODE=?") || command == QLatin1String("RANGE=?") ||
        command == QLatin1String("TABLE=?"))
        return CMD_REPLY_BYTE;
    // The query "SRC_CHANNEL=?" shares the prefix of the setting commands, so it is excluded here
    // and falls through to the text reply.
    if (command.startsWith(QLatin1String("SRC_CHANNEL=")) && command != QLatin1String("SRC_CHANNEL=?"))
        return CMD_REPLY_NONE;
    return CMD_REPLY_TEXT;
}

}  // namespace

// The force and displacement window's model, displacement in the general number format.
TfmKF49::TfmKF49(QWidget* owner) : TfmTwoQuantity(owner, TfmKF47::Model()) {
    setObjectName(QStringLiteral("fmKF49"));
    // The model's captions serve until the sensor's displacement caption arrives and OnGetCaption
    // builds new ones.
    FPageCaptions = model_.Pages;
    // The window always averages.
    chAVG->hide();
    sbBalance = new QToolButton(cbMDI);
    sbBalance->setObjectName(QStringLiteral("sbBalance"));
    sbBalance->setText(QStringLiteral("> 0 <"));
    cbRange = new QComboBox(cbMDI);
    cbRange->setObjectName(QStringLiteral("cbRange"));
    cbRange->addItems({QStringLiteral("до 150 кг"), QStringLiteral("до 500 кг")});
    // Adding items to an empty box selects the first one; -1 undoes that, so no range shows as
    // chosen before the sensor has named it.
    cbRange->setCurrentIndex(-1);
    tBarControls::Place(this, sbBalance);
    tBarControls::Place(this, cbRange);
    connect(sbBalance, &QToolButton::clicked, this, [this] { sbBalanceClick(); });
    connect(cbRange, &QComboBox::activated, this, [this] { cbRangeChange(); });
    using W = TfmKF49;
    AddCommandHandler(QStringLiteral("RANGE"), &W::OnSetRange);
    LockWhileMeasuring({cbRange, sbBalance});
}

// The guard is tested before every command, because the window may be destroyed while the previous
// one is being handled; the rest of the list is then dropped.
void TfmKF49::SendAll(std::initializer_list<const char*> commands) {
    QPointer<TfmKF49> self(this);
    for (const char* c : commands) {
        if (!self) return;
        const QString command = QString::fromLatin1(c);
        SendCommand(command, CommandReplyLength(command));
    }
}

// Force sends no limit queries of its own, because the answer to "RANGE=?" makes OnSetRange send
// them; displacement has no range and asks directly. CAPTION goes before UNITS in both lists,
// since OnGetUnits writes the axis titles from the caption already stored.
void TfmKF49::InitChannel(int channel) {
    SelectChannel(channel);
    if (channel == 0)
        SendAll({"MODE=?", "RANGE=?", "TABLE=?", "CAPTION=?", "UNITS=?"});
    else
        SendAll({"MODE=?", "MIN_VALUE=?", "MAX_VALUE=?", "TABLE=?", "CAPTION=?", "UNITS=?"});
}

void TfmKF49::cbChannelChange() {
    QPointer<TfmKF49> self(this);
    SelectChannel(cbChannel->currentIndex());
    if (self) SendAll({"MIN_VALUE=?", "MAX_VALUE=?", "TABLE=?", "CAPTION=?", "UNITS=?", "RANGE=?"});
}

void TfmKF49::OnSetMode(const QString&, const QString& reply, bool& handled) {
    ShowInterpolation(reply);
    handled = true;
    // Both channels again, the other one first, so the sensor ends on the chosen one; the force
    // limits come with the range's answer.
    switch (cbChannel->currentIndex()) {
        case 0:
            SendAll({"SRC_CHANNEL=1", "MIN_VALUE=?", "MAX_VALUE=?", "CAPTION=?", "UNITS=?", "SRC_CHANNEL=0",
                     "RANGE=?", "CAPTION=?", "UNITS=?"});
            break;
        case 1:
            SendAll({"SRC_CHANNEL=0", "CAPTION=?", "UNITS=?", "RANGE=?", "SRC_CHANNEL=1", "MIN_VALUE=?",
                     "MAX_VALUE=?", "CAPTION=?", "UNITS=?"});
            break;
        default:
            break;
    }
    // Asked whichever channel is chosen; with no channel selected (index -1) these are the only
    // queries sent.
    SendAll({"MIN_FREQ=?", "MAX_FREQ=?", "FREQ=?"});
}

// With withRange false the range box keeps whatever visibility it had; only the tare button
// follows the channel.
void TfmKF49::ShowForceChoices(int channel, bool withRange) {
    sbBalance->setVisible(channel == 0);
    if (withRange) cbRange->setVisible(channel == 0);
}

// The inherited handler runs first and reports through handled whether it took the reply; the
// force controls change only if it did.
void TfmKF49::OnSetSrcChannel(const QString& request, const QString& reply, bool& handled) {
    TfmTwoQuantity::OnSetSrcChannel(request, reply, handled);
    if (handled) ShowForceChoices(FSrcChannel, true);
}

void TfmKF49::OnGetSrcChannel(const QString& request, const QString& reply, bool& handled) {
    TfmTwoQuantity::OnGetSrcChannel(request, reply, handled);
    if (handled) ShowForceChoices(FSrcChannel, false);
}

// A one-character reply is read as a digit: '1' minus '0' selects index 1, the second range. A
// reply of another length leaves the selection alone, but the limits are read again either way.
// Selecting from code does not emit activated, so no RANGE command goes back to the sensor.
void TfmKF49::OnSetRange(const QString&, const QString& reply, bool& handled) {
    handled = true;
    if (reply.size() == 1) cbRange->setCurrentIndex(reply.at(0).unicode() - u'0');
    SendAll({"MIN_VALUE=?", "MAX_VALUE=?"});
}

// The page captions are rebuilt only when the displacement caption arrives, using the force
// caption stored by then: "F" and "X" give "F(X)" and "F(t);X(t)".
void TfmKF49::OnGetCaption(const QString&, const QString& reply, bool& handled) {
    handled = true;
    if (FSrcChannel == 0) {
        FCaption = TrimReply(reply);
    } else if (FSrcChannel == 1) {
        FDispCaption = TrimReply(reply);
        FPageCaptions = {FCaption + u'(' + FDispCaption + u')',
                         FCaption + QStringLiteral("(t);") + FDispCaption + QStringLiteral("(t)")};
        // Clearing the list loses the selection, so the index of the shown page is kept and set
        // again after the refill.
        const int shown = cbView->currentIndex();
        cbView->clear();
        cbView->addItems(FPageCaptions);
        cbView->setCurrentIndex(shown);
    }
}

// Each quantity labels two axes: force the left axes of PlotF and PlotFX, displacement the left
// axis of PlotX and the bottom axis of PlotFX.
void TfmKF49::OnGetUnits(const QString&, const QString& reply, bool& handled) {
    handled = true;
    if (FSrcChannel == 0) {
        FUnits = TrimReply(reply);
        SetSensorAxisCaption(PlotF->LeftAxis(), FCaption, FUnits);
        SetSensorAxisCaption(PlotFX->LeftAxis(), FCaption, FUnits);
    } else if (FSrcChannel == 1) {
        FDispUnits = TrimReply(reply);
        SetSensorAxisCaption(PlotX->LeftAxis(), FDispCaption, FDispUnits);
        SetSensorAxisCaption(PlotFX->BottomAxis(), FDispCaption, FDispUnits);
    }
}

void TfmKF49::cbRangeChange() {
    const int index = cbRange->currentIndex();
    // An empty selection (-1) ends here too, before anything is sent.
    if (index < 0 || index > 1) throw Exception(LoadStr(6386));
    SendCommand(QStringLiteral("RANGE=") + QString::number(index), CMD_REPLY_NONE);
}

void TfmKF49::sbBalanceClick() {
    SendCommand(QStringLiteral("BALANCE"), CMD_REPLY_NONE);
    // The sensor tares for this long and measures nothing meanwhile.
    DeviceSleep(kBalanceMs);
}

void TfmKF49::ExportToList(QStringList* lines) {
    if (!lines) return;
    lines->append(QStringLiteral("t, с\t") + PlotF->LeftAxis()->Caption() + u'\t' +
                  PlotX->LeftAxis()->Caption());
    // One line may be a point ahead of the other; the shorter count ensures that each row has both
    // values.
    const int count = std::min(LineF->Count(), LineX->Count());
    // An index outside the paired points, such as an outdated mark, is skipped without a row.
    auto row = [&](int i) {
        if (i >= 0 && i < count)
            lines->append(FormatFloat(FFormatX, LineF->X(i)) + u'\t' + FormatFloat(FFormatY, LineF->Y(i)) +
                          u'\t' + FormatFloat(FFormat2, LineX->Y(i)));
    };
    // Marked points take precedence over the markers. Sorting puts the rows in time order and
    // reorders FMarkedPoints itself.
    if (!FMarkedPoints.empty()) {
        std::sort(FMarkedPoints.begin(), FMarkedPoints.end());
        for (int i : FMarkedPoints) row(i);
        return;
    }
    if (count == 0) return;
    // A marker's Tag serves as a point index, and a hidden marker stands for its end of the data.
    // With 100 points and only the static marker visible at 40, rows 40 to 99 are written.
    const int from = StaticMarkerF->Visible() ? StaticMarkerF->Tag() : 0;
    const int to = LineMarkerF->Visible() ? LineMarkerF->Tag() : count - 1;
    // The markers may stand in either order: tags 40 and 10 give rows 10 to 40.
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) row(i);
}

QJsonObject TfmKF49::State() const {
    return QJsonObject{{QStringLiteral("pages"), QJsonArray::fromStringList(FPageCaptions)},
                       {QStringLiteral("channel"), cbChannel->currentIndex()},
                       {QStringLiteral("range"), cbRange->currentIndex()},
                       {QStringLiteral("max"), FMaxY}};
}
