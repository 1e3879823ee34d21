/*
 * Runs the window of meters that measure a direct or an alternating quantity. A choice in
 * cbVoltage is sent to the sensor; the VOLTAGE reply comes back to OnSetVoltage, which sets the
 * box and then calls ReadValueRange. Init asks for the present kind, and InitExperiment applies
 * the kind stored with an experiment.
 */
#include "TfmV6UU.h"

#include <QComboBox>
#include <QPointer>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "StringList.h"
#include "StringTable.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"
#include "tVoltageKind.h"

using namespace sensorchoices;

TfmV6UU::TfmV6UU(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmV6UU"));
    AddCommandHandler(QStringLiteral("VOLTAGE"), &TfmV6UU::OnSetVoltage);
    cbVoltage = tBarControls::QuantityChoice(this, "cbVoltage", {LoadStr(5324), LoadStr(5325)}, 0,
                                             &TfmV6UU::cbVoltageChange);
    LockWhileMeasuring({cbVoltage});
}

void TfmV6UU::OnSetVoltage(const QString&, const QString& reply, bool& handled) {
    tVoltageKind::Select(cbVoltage, reply);
    ReadValueRange(this);
    handled = true;
}

void TfmV6UU::cbVoltageChange() {
    SendVoltageKind(this, cbVoltage);
}

void TfmV6UU::Init() {
    TfmCalibratedSensor::Init();
    static const struct {
        const char* model;
        const char* caption;
    } kCaptions[] = {{"V677", "U, мВ"}, {"V679", "U, В"}, {"V697", "I, мА"}, {"V699", "I, А"}};
    for (const auto& c : kCaptions)
        if (GetModelCode() == QLatin1String(c.model)) SetYAxis(Plot0, QString::fromUtf8(c.caption));
    SendCommand(QStringLiteral("VOLTAGE=?"), CMD_REPLY_BYTE);
}

void TfmV6UU::InitExperiment(const tMySensor& sensor) {
    // The base call may end with this window destroyed, so self is tested before a member is
    // touched again.
    QPointer<TfmV6UU> self(this);
    TfmCalibratedSensor::InitExperiment(sensor);
    if (!self) return;
    // A stored value that names no kind gives a negative item, and the box then stays as it is.
    const int kind = tVoltageKind::Item(strlist::Value(sensor.Params, QStringLiteral("Voltage")));
    if (kind >= 0) {
        cbVoltage->setCurrentIndex(kind);
        cbVoltageChange();
    }
}
