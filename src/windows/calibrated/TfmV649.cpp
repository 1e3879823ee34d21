/*
 * Manages two independent settings of the current sensor, its range and its kind of current. Each
 * control sends its own command, and each reply selects the reported item and reads the value
 * range again, since either setting may change it. Init asks for both after the base has finished.
 */
#include "TfmV649.h"

#include <QComboBox>
#include <QPointer>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "StringTable.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tVoltageKind.h"

using namespace sensorchoices;

TfmV649::TfmV649(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmV649"));
    AddCommandHandler(QStringLiteral("RANGE"), &TfmV649::OnSetRange);
    AddCommandHandler(QStringLiteral("VOLTAGE"), &TfmV649::OnSetVoltage);
    SetYAxis(Plot0, QStringLiteral("I, мА"), 13);
    cbRange =
        tBarControls::Choice(this, "cbRange", {LoadStr(5320), LoadStr(5321)}, 0, &TfmV649::cbRangeChange);
    cbVoltage = tBarControls::QuantityChoice(this, "cbVoltage", {LoadStr(5322), LoadStr(5323)}, 0,
                                             &TfmV649::cbVoltageChange);
    LockWhileMeasuring({cbRange, cbVoltage});
}

void TfmV649::OnSetRange(const QString&, const QString& reply, bool& handled) {
    // The reply's digit is the item index, the same number that cbRangeChange sends.
    SelectByDigit(cbRange, reply);
    ReadValueRange(this);
    handled = true;
}

void TfmV649::OnSetVoltage(const QString&, const QString& reply, bool& handled) {
    tVoltageKind::Select(cbVoltage, reply);
    ReadValueRange(this);
    handled = true;
}

void TfmV649::cbRangeChange() {
    // Item 1 sends "RANGE=1"; with no item selected nothing is sent.
    if (cbRange->currentIndex() >= 0)
        SendCommand(QStringLiteral("RANGE=") + QString::number(cbRange->currentIndex()), CMD_REPLY_NONE);
}

void TfmV649::cbVoltageChange() {
    SendVoltageKind(this, cbVoltage);
}

void TfmV649::Init() {
    TfmCalibratedSensor::Init();
    // The first request may end with the window destroyed, in which case the second must not be
    // sent.
    QPointer<TfmV649> self(this);
    SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
    if (self) SendCommand(QStringLiteral("VOLTAGE=?"), CMD_REPLY_BYTE);
}
