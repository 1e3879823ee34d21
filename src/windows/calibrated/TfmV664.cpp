/*
 * Sets the Y limits from two choices, the display range and the kind of voltage. Only the kind is
 * sent to the sensor; the range changes nothing but the plot. Every path, from the controls, the
 * replies or Init, ends in ApplyRangeLimits, which leaves the limits alone in raw ADC output.
 */
#include "TfmV664.h"

#include <QComboBox>
#include <QPointer>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "StringTable.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tVoltageKind.h"

using namespace sensorchoices;

TfmV664::TfmV664(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmV664"));
    AddCommandHandler(QStringLiteral("VOLTAGE"), &TfmV664::OnSetVoltage);
    SetYAxis(Plot0, QStringLiteral("U, В"));
    cbVoltage = tBarControls::QuantityChoice(this, "cbVoltage", {LoadStr(5324), LoadStr(5325)}, 0,
                                             &TfmV664::cbVoltageChange);
    cbRange =
        tBarControls::Choice(this, "cbRange", {LoadStr(5326), LoadStr(5327), LoadStr(5328), LoadStr(5329)}, 3,
                             &TfmV664::cbRangeChange);
    // After the base's own handling of the user's choice.
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
    LockWhileMeasuring({cbVoltage, cbRange});
}

void TfmV664::ApplyRangeLimits() {
    if (cbInterpol->currentIndex() == kRawAdc) return;
    static const double kMax[] = {2, 5, 10, 15};
    const int i = cbRange->currentIndex();
    if (i < 0 || i > 3) return;
    // Item 2 gives -10..10, or 0..10 when the second voltage kind is selected, whose values have
    // no negative side.
    SetYLimits(cbVoltage->currentIndex() == 1 ? 0 : -kMax[i], kMax[i]);
}

void TfmV664::OnSetVoltage(const QString&, const QString& reply, bool& handled) {
    tVoltageKind::Select(cbVoltage, reply);
    QPointer<TfmV664> self(this);
    // The sensor's own value range matters only for raw ADC output; otherwise the table above
    // supplies the limits.
    if (cbInterpol->currentIndex() == kRawAdc) ReadValueRange(this);
    if (self) ApplyRangeLimits();
    handled = true;
}

void TfmV664::cbVoltageChange() {
    QPointer<TfmV664> self(this);
    SendVoltageKind(this, cbVoltage);
    if (self) ApplyRangeLimits();
}

void TfmV664::cbRangeChange() {
    ApplyRangeLimits();
}

void TfmV664::cbInterpolChange() {
    ApplyRangeLimits();
}

void TfmV664::Init() {
    TfmCalibratedSensor::Init();
    SetYAxis(Plot0, QStringLiteral("U, В"));
    QPointer<TfmV664> self(this);
    SendCommand(QStringLiteral("MODE=L"), CMD_REPLY_NONE);
    if (self) SendCommand(QStringLiteral("VOLTAGE=?"), CMD_REPLY_BYTE);
    // Sets the limits even if no VOLTAGE reply came to do it.
    if (self) ApplyRangeLimits();
}
