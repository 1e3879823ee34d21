/*
 * Names the window and sets its Y axis title and number format.
 */
#include "TfmU947.h"

#include "SensorChoices.h"
#include "Tsp_XYPlot.h"

using namespace sensorchoices;

TfmU947::TfmU947(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmU947"));
    SetYAxis(Plot0, QStringLiteral("G, мСм/см"), 11, QStringLiteral("###0.0#"));
}
