/*
 * Names the window and titles its Y axis in milliwatts.
 */
#include "TfmO747.h"

#include "SensorChoices.h"
#include "Tsp_XYPlot.h"

using namespace sensorchoices;

TfmO747::TfmO747(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmO747"));
    SetYAxis(Plot0, QStringLiteral("P, мВт"), 11);
}
