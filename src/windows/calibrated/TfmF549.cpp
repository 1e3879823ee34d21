/*
 * Sets up a calibrated sensor window that plots temperature in degrees Celsius.
 */
#include "TfmF549.h"

#include "SensorChoices.h"
#include "Tsp_XYPlot.h"

using namespace sensorchoices;

TfmF549::TfmF549(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmF549"));
    SetYAxis(Plot0, QStringLiteral("t, °C"));
}
