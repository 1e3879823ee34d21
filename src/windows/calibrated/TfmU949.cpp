/*
 * Offers the sensor's two ranges, with the item index equal to the sensor's range number. Init
 * asks for the active range, and OnSetRange selects it and reads the value range.
 */
#include "TfmU949.h"

#include <QComboBox>

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "StringTable.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"

using namespace sensorchoices;

TfmU949::TfmU949(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmU949"));
    AddCommandHandler(QStringLiteral("RANGE"), &TfmU949::OnSetRange);
    SetYAxis(Plot0, QStringLiteral("G, мСм/см"));
    cbRange =
        tBarControls::Choice(this, "cbRange", {LoadStr(5316), LoadStr(5317)}, -1, &TfmU949::cbRangeChange);
    LockWhileMeasuring({cbRange});
}

void TfmU949::OnSetRange(const QString&, const QString& reply, bool& handled) {
    const int i = OneCharInteger(reply);
    // A reply that gives no digit leaves the choice alone; a digit beyond the list, such as 5,
    // clears it.
    if (i >= 0) cbRange->setCurrentIndex(i < cbRange->count() ? i : -1);
    ReadValueRange(this);
    handled = true;
}

void TfmU949::cbRangeChange() {
    // A cleared choice has no range number to send.
    if (cbRange->currentIndex() >= 0)
        SendCommand(QStringLiteral("RANGE=") + QString::number(cbRange->currentIndex()), CMD_REPLY_NONE);
}

void TfmU949::Init() {
    TfmCalibratedSensor::Init();
    SendCommand(QStringLiteral("RANGE=?"), CMD_REPLY_BYTE);
}
