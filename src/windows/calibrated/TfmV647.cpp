/*
 * Switches the voltage sensor between its two value modes and reads its limits whenever the mode
 * is reported or acknowledged. Init asks for the state last; OnGetValueMode then selects the mode
 * and calls ReadLimits. A new mode is sent by cbModeChange, and OnSetValueMode reads the limits
 * once a hub confirms it.
 */
#include "TfmV647.h"

#include <QComboBox>
#include <QPointer>

#include "Cp1251.h"
#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "StringList.h"
#include "StringTable.h"
#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tBarControls.h"

using namespace sensorchoices;

TfmV647::TfmV647(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmV647"));
    // Both mode commands share one handler, since it looks only at the reply.
    AddRequestHandler(QStringLiteral("0"), &TfmV647::OnSetValueMode);
    AddRequestHandler(QStringLiteral("1"), &TfmV647::OnSetValueMode);
    AddRequestHandler(QStringLiteral("6"), &TfmV647::OnGetValueMode);
    SetYAxis(Plot0, QStringLiteral("Напряжение U, В"), 11);
    cbMode = tBarControls::QuantityChoice(this, "cbMode", {LoadStr(5318), LoadStr(5319)}, 0,
                                          &TfmV647::cbModeChange);
    tlbCalibrate->hide();
    cbInterpol->hide();
    LockWhileMeasuring({cbMode});
}

namespace {
void ReadLimits(TfmMeasureMDI* w) {
    QPointer<TfmMeasureMDI> self(w);
    for (const char* query : {"MIN_VALUE=?", "MAX_VALUE=?", "MIN_FREQ=?", "MAX_FREQ=?"}) {
        // Each SendCommand may outlive the window, so the raw pointer is used only while the
        // QPointer still holds.
        if (!self) return;
        w->SendCommand(QString::fromLatin1(query), CMD_REPLY_TEXT);
    }
}
}  // namespace

void TfmV647::OnGetValueMode(const QString&, const QString& reply, bool& handled) {
    if (reply.size() == 1) {
        // The state is a byte, but the reply is text, so it is encoded back first: byte 0xEC
        // arrives as U+043C in Windows-1251, and comparing that character with 0xEC would fail.
        // Bytes other than the two below keep the current mode.
        const QByteArray byte = cp1251::Encode(reply);
        const unsigned char b = byte.isEmpty() ? 0 : static_cast<unsigned char>(byte[0]);
        if (b == 0xEC) cbMode->setCurrentIndex(1);
        if (b == 0xAC) cbMode->setCurrentIndex(0);
    }
    ReadLimits(this);
    handled = true;
}

void TfmV647::OnSetValueMode(const QString&, const QString& reply, bool& handled) {
    // Only a hub's acknowledgement tells that the sensor took the mode.
    if (!reply.startsWith(QStringLiteral("CONNECT: Ok."))) return;
    ReadLimits(this);
    handled = true;
}

void TfmV647::cbModeChange() {
    if (cbMode->currentIndex() == 0) SendCommand(QStringLiteral("0"), CMD_REPLY_NONE);
    if (cbMode->currentIndex() == 1) SendCommand(QStringLiteral("1"), CMD_REPLY_NONE);
}

void TfmV647::Init() {
    TfmDatMeasureMDI::Init();
    QPointer<TfmV647> self(this);
    SendCommand(QStringLiteral("ADC_REF"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("ADC_DROP"), CMD_REPLY_TEXT);
    if (self) SendCommand(QStringLiteral("6"), CMD_REPLY_BYTE);
}

void TfmV647::InitExperiment(const tMySensor& sensor) {
    const int mode = StrToIntDef(strlist::Value(sensor.Params, QStringLiteral("Mode")), 0);
    // An unknown mode, such as 5, clears the choice, and cbModeChange then sends nothing.
    cbMode->setCurrentIndex(mode >= 0 && mode < cbMode->count() ? mode : -1);
    QPointer<TfmV647> self(this);
    cbModeChange();
    if (self) TfmDatMeasureMDI::InitExperiment(sensor);
}

// With the axis ending at 10, a value at 9.5 leaves it in place and one at 10.2 goes to the base.
// A series without an axis is ignored.
void TfmV647::AdjustXAxis(Tsp_XYDataSeries* series, double x) {
    // The axis follows the newest value forward only.
    Tsp_Axis* axis = GetXAxis(series);
    if (axis && x > axis->Max()) TfmCalibratedSensor::AdjustXAxis(series, x);
}
