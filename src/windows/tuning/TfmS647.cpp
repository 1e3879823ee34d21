/*
 * Asks the readiness question before the base start check; the handler registered in the
 * constructor stores the answer in FReady.
 */
#include "TfmS647.h"

#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "tReadinessCheck.h"

TfmS647::TfmS647(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmS647"));
    readiness::TakeAnswers(this);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("V, мл"));
}

bool TfmS647::IsReadyToStart() {
    readiness::Ask(this);
    return TfmCalibratedSensor::IsReadyToStart();
}
