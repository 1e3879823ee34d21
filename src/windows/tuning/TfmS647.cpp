#include "TfmS647.h"

#include "Tsp_Axis.h"
#include "Tsp_XYPlot.h"
#include "tReadinessCheck.h"

TfmS647::TfmS647(QWidget* owner) : TfmCalibratedSensor(owner) {
    setObjectName(QStringLiteral("fmS647"));
    AddRequestHandler(QStringLiteral("READY=?"), &TfmS647::OnGetReady);
    Plot0->LeftAxis()->SetCaption(QStringLiteral("V, мл"));
}

void TfmS647::OnGetReady(const QString&, const QString& reply, bool& handled) {
    FReady = readiness::FromReply(reply);
    handled = true;
}

bool TfmS647::IsReadyToStart() {
    readiness::Ask(this);
    return TfmCalibratedSensor::IsReadyToStart();
}
