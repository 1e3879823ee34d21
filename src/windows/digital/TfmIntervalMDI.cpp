/*
 * Builds both plots through tIntervalPlots and copies its pointers into the window, including the
 * inherited Line0 that the base's ParseData locks. Each start empties both lines and restores the
 * upper plot's 0 to 1 scale.
 */
#include "TfmIntervalMDI.h"

#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

TfmIntervalMDI::TfmIntervalMDI(QWidget* owner, const QString& valueCaption) : TfmSingleStateMDI(owner) {
    Plots = std::make_unique<tIntervalPlots>(this, valueCaption);
    Plot0 = Plots->Plot0;
    Plot1 = Plots->Plot1;
    Line0 = Plots->Line0;
    Line1 = Plots->Line1;
    LockZoomWhileMeasuring({Plot1});
}

TfmIntervalMDI::~TfmIntervalMDI() = default;

void TfmIntervalMDI::OnMeasureStart() {
    TfmSingleStateMDI::OnMeasureStart();
    Plot0->LeftAxis()->SetMinMax(0, 1);
    Line0->Clear();
    Line1->Clear();
    Plots->LineMarker1->SetVisible(false);
    Plots->StaticMarker1->SetVisible(false);
    FPulseCount = 0;
}
