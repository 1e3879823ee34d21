/*
 * Configures the shared rate window for breathing: detection starts at 25 s, periods last at least
 * 0.5 s, and the averaging field is preset and hidden.
 */
#include "TfmF647.h"

#include <QLineEdit>

#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"

namespace {

const TfmRateSensor::tRateRules kBreathing{
    25, 25, true, 0.5, 0.5, 2, QStringLiteral("Частота дыхания"), 11, 25, 225, 0, 30, 16, 24, false};

}  // namespace

TfmF647::TfmF647(QWidget* owner) : TfmRateSensor(owner, kBreathing) {
    setObjectName(QStringLiteral("fmF647"));
    Plot0->LeftAxis()->SetCaption(QStringLiteral("dT, °C"));
    edAVG->setText(QStringLiteral("2"));
    edAVG->hide();
}
