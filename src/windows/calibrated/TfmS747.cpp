/*
 * Lets the user switch the angle unit and follows the unit the sensor reports. cbMeasureChange
 * sends the chosen letter, while OnSetMeasure turns a reply's letter back into an item and reads
 * the value range anew.
 */
#include "TfmS747.h"

#include <QComboBox>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "StringTable.h"
#include "tBarControls.h"

using namespace sensorchoices;

TfmS747::TfmS747(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmS747"));
    AddCommandHandler(QStringLiteral("MEASURE"), &TfmS747::OnSetMeasure);
    cbMeasure = tBarControls::QuantityChoice(this, "cbMeasure", {LoadStr(5311), LoadStr(5312)}, 0,
                                             &TfmS747::cbMeasureChange);
    LockWhileMeasuring({cbMeasure});
}

void TfmS747::OnSetMeasure(const QString&, const QString& reply, bool& handled) {
    SelectByLetter(cbMeasure, reply, {{'D', 0}, {'R', 1}});
    ReadValueRange(this);
    handled = true;
}

void TfmS747::cbMeasureChange() {
    if (cbMeasure->currentIndex() == 0) SendCommand(QStringLiteral("MEASURE=D"), CMD_REPLY_NONE);
    if (cbMeasure->currentIndex() == 1) SendCommand(QStringLiteral("MEASURE=R"), CMD_REPLY_NONE);
}

void TfmS747::Init() {
    TfmDatCMeasureMDI::Init();
    // Raw ADC output has no angle unit to ask for, so the request is left out there.
    if (cbInterpol->currentIndex() != kRawAdc) SendCommand(QStringLiteral("MEASURE=?"), CMD_REPLY_BYTE);
}
