/*
 * Runs a current and voltage sensor whose measuring range is a gain code held in the radio groups
 * of the range dialog. Gains enter those groups from the sensor's reply, from the user or from the
 * experiment, and the last two are then sent out channel by channel. The reply handlers credit a
 * gain or unit to the channel in FSrcChannel, so a channel has to be selected before anything is
 * asked about it. QPointer checks between commands end a sequence if the window is destroyed
 * meanwhile.
 */
#include "TfmV999.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QStackedWidget>
#include <QToolBar>

#include "ActionList.h"
#include "DeviceTypes.h"
#include "IniFile.h"
#include "StringList.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"

namespace {

tTwoQuantityModel V999Model() {
    tTwoQuantityModel m;
    m.ChannelCommand = QStringLiteral("SUB_CHANNEL");
    m.SetQuantities(QStringLiteral("I(U)"), QStringLiteral("I(t); U(t)"), QStringLiteral("I, мкА"),
                    QStringLiteral("U, В"));
    m.Channels = {QStringLiteral("Ток"), QStringLiteral("Напряжение")};
    m.Format2 = QStringLiteral("0.###");
    m.PostsMarkerMoves = false;
    m.LimitMin = -10;
    m.LimitMax = 10;
    m.ReadsFormat2 = true;
    m.TableStepInExperiment = true;
    return m;
}

}  // namespace

TfmV999::TfmV999(QWidget* owner) : TfmTwoQuantity(owner, V999Model()) {
    setObjectName(QStringLiteral("fmV999"));
    FMin2 = -10;
    FMax2 = 10;
    FMinX = 0;
    FMaxX = 20;
    FMinY = -3;
    FMaxY = 3;
    FFormatY = QStringLiteral("0.###");
    // The gains live in this dialog's groups, so it is made here rather than when the user first
    // opens it.
    FParams = new TfmV999_Params(this);
    AddRequestHandler(QStringLiteral("GAIN=?"), &TfmV999::OnGetGain);
    acToolsParams = AddToolAction("acToolsParams", QStringLiteral("&Настройка..."),
                                  QStringLiteral("Настроить параметры датчика"), "tbToolsParams",
                                  [this] { acToolsParamsExecute(); });
    acToolsParams->setStatusTip(acToolsParams->toolTip());
}

// The dialog goes before the base's resources; the methods that test FParams skip their dialog
// work from then on.
void TfmV999::ReleaseResources() {
    delete FParams.data();
    FParams = nullptr;
    TfmTwoQuantity::ReleaseResources();
}

void TfmV999::InitChannel(int channel) {
    QPointer<TfmV999> self(this);
    TfmTwoQuantity::InitChannel(channel);
    // CAPTION is asked before UNITS because OnGetUnits builds the axis caption from both.
    if (self)
        SendInOrder({{"GAIN=?", CMD_REPLY_BYTE}, {"CAPTION=?", CMD_REPLY_TEXT}, {"UNITS=?", CMD_REPLY_TEXT}});
}

// Goes straight to TfmMeasureMDI's handler, past the nearer bases, and leaves the axes to
// OnGetUnits.
void TfmV999::OnGetCaption(const QString& request, const QString& reply, bool& handled) {
    TfmMeasureMDI::OnGetCaption(request, reply, handled);
}

void TfmV999::OnGetUnits(const QString&, const QString& reply, bool& handled) {
    FUnits = reply.trimmed();
    // The low byte picks the time plot: 0 the upper, 1 the lower, any other value neither. The XY
    // axes then copy both captions, so they agree with the time plots whichever channel answered.
    if ((FSrcChannel & 0xFF) == 0)
        SetSensorAxisCaption(PlotF->LeftAxis(), FCaption, FUnits);
    else if ((FSrcChannel & 0xFF) == 1)
        SetSensorAxisCaption(PlotX->LeftAxis(), FCaption, FUnits);
    PlotFX->LeftAxis()->SetCaption(PlotF->LeftAxis()->Caption());
    PlotFX->BottomAxis()->SetCaption(PlotX->LeftAxis()->Caption());
    handled = true;
}

void TfmV999::OnGetGain(const QString&, const QString& reply, bool& handled) {
    // A reply of another length, or one that comes when the dialog is gone, leaves handled as it
    // was.
    if (reply.size() != 1 || !FParams) return;
    // The gain is one digit character: '3' minus '0' checks item 3, while a character outside '0'
    // to '4' clears the group.
    TfmV999_Params::SetItemIndex(OnFirstChannel() ? FParams->rgbCh0 : FParams->rgbCh1,
                                 reply.at(0).unicode() - u'0');
    handled = true;
}

void TfmV999::acToolsParamsExecute() {
    if (!FParams) return;
    // The dialog edits the groups directly, so a cancel needs the old choices to put back.
    const int gain0 = TfmV999_Params::ItemIndex(FParams->rgbCh0);
    const int gain1 = TfmV999_Params::ItemIndex(FParams->rgbCh1);
    QPointer<TfmV999> self(this);
    const int result = FParams->exec();
    // exec runs its own event loop, during which the window or the dialog can be destroyed.
    if (!self || !FParams) return;
    if (result != QDialog::Accepted) {
        TfmV999_Params::SetItemIndex(FParams->rgbCh0, gain0);
        TfmV999_Params::SetItemIndex(FParams->rgbCh1, gain1);
        return;
    }
    // The ranges follow the new gains; the sensor is left on channel 1.
    for (int channel : {0, 1}) {
        const int gain = TfmV999_Params::ItemIndex(channel == 0 ? FParams->rgbCh0 : FParams->rgbCh1);
        if (self) SelectChannel(channel);
        if (self) SendCommand(QStringLiteral("GAIN=") + QString::number(gain), CMD_REPLY_NONE);
        // The limits are asked once the gain is sent and while the same channel is still selected.
        if (self) SendCommand(QStringLiteral("MIN_VALUE=?"), CMD_REPLY_TEXT);
        if (self) SendCommand(QStringLiteral("MAX_VALUE=?"), CMD_REPLY_TEXT);
        if (!self || !FParams) return;
    }
}

void TfmV999::cbChannelChange() {
    // The channel's mode, range and table, as when it is set up, but not its gain and captions again.
    TfmTwoQuantity::InitChannel(cbChannel->currentIndex());
}

void TfmV999::InitExperiment(const tMySensor& sensor) {
    if (FParams) {
        TfmV999_Params::SetItemIndex(FParams->rgbCh0,
                                     StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Gain0")), 0));
        TfmV999_Params::SetItemIndex(FParams->rgbCh1,
                                     StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Gain1")), 0));
        QPointer<TfmV999> self(this);
        for (int channel : {0, 1}) {
            if (!self || !FParams) return;
            const int gain = TfmV999_Params::ItemIndex(channel == 0 ? FParams->rgbCh0 : FParams->rgbCh1);
            SelectChannel(channel);
            if (self) SendCommand(QStringLiteral("GAIN=") + QString::number(gain), CMD_REPLY_NONE);
        }
        if (!self) return;
    }
    TfmTwoQuantity::InitExperiment(sensor);
}

void TfmV999::WriteDescriptor(TIniFile* ini, QString section) {
    // Calls TfmDatMeasureMDI directly, bypassing the classes between. The keys below go to a
    // section of their own: "S1" gives "S1_Params".
    TfmDatMeasureMDI::WriteDescriptor(ini, section);
    if (!ini) return;
    const QString params = section + QStringLiteral("_Params");
    ini->WriteInteger(params, QStringLiteral("Page"), Page());
    // -1 records that no range is chosen or that the dialog no longer exists.
    ini->WriteInteger(params, QStringLiteral("Gain0"),
                      FParams ? TfmV999_Params::ItemIndex(FParams->rgbCh0) : -1);
    ini->WriteInteger(params, QStringLiteral("Gain1"),
                      FParams ? TfmV999_Params::ItemIndex(FParams->rgbCh1) : -1);
    ini->WriteFloat(params, QStringLiteral("X_MIN"), FMin2);
    ini->WriteFloat(params, QStringLiteral("X_MAX"), FMax2);
}
