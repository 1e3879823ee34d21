/*
 * Adds a tare button to the force window; a click sends BALANCE and then waits out the tare.
 */
#include "TfmN749.h"

#include "DeviceTypes.h"
#include "SensorChoices.h"
#include "Sleeper.h"
#include "Tsp_XYPlot.h"
#include "tBarControls.h"

using namespace sensorchoices;

TfmN749::TfmN749(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmN749"));
    SetYAxis(Plot0, QStringLiteral("F, Н"));
    sbBalance = tBarControls::Button(this, "sbBalance", QStringLiteral("> 0 <"), &TfmN749::sbBalanceClick);
    LockWhileMeasuring({sbBalance});
}

void TfmN749::sbBalanceClick() {
    SendCommand(QStringLiteral("BALANCE"), CMD_REPLY_NONE);
    // The wait follows the command, because the sensor is busy taring only from then on.
    DeviceSleep(kBalanceMs);
}
