/*
 * Holds the Y axis at -40..40 outside raw ADC output, setting the limits again after Init and
 * after each choice in cbInterpol.
 */
#include "TfmQ646.h"

#include <QAction>
#include <QComboBox>

#include "SensorChoices.h"
#include "Tsp_XYPlot.h"

using namespace sensorchoices;

TfmQ646::TfmQ646(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmQ646"));
    SetPlainForm(Plot0);
    acFixMaxY->setChecked(true);
    // After the base's own handling of the user's choice.
    connect(cbInterpol, &QComboBox::activated, this, [this] { cbInterpolChange(); });
}

void TfmQ646::ApplyRangeLimits() {
    if (cbInterpol->currentIndex() != kRawAdc) SetYLimits(-40, 40);
}

void TfmQ646::Init() {
    TfmCalibratedSensor::Init();
    // These settings follow the base's Init so that the fixed range is applied last.
    FAutoMinY = true;
    acFixMaxY->setChecked(true);
    ApplyRangeLimits();
}

void TfmQ646::cbInterpolChange() {
    ApplyRangeLimits();
}
