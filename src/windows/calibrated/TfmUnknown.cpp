/*
 * Names the window and gives its plot the plain form.
 */
#include "TfmUnknown.h"

#include "SensorChoices.h"
#include "Tsp_XYPlot.h"

using namespace sensorchoices;

TfmUnknown::TfmUnknown(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmUnknown"));
    SetPlainForm(Plot0);
}
