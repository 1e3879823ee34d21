#pragma once
// The base of the counting windows (dose-rate meter, pulse counter): the raw state of the current
// interval on the upper plot, one count per completed interval on the lower one (see tIntervalPlots),
// the pulse count of the interval under way, and the lower plot locked for zooming while measuring.
#include <memory>

#include "TfmSingleStateMDI.h"
#include "tIntervalPlots.h"

class TfmIntervalMDI : public TfmSingleStateMDI {
    Q_OBJECT
public:
    // valueCaption: the lower plot's left axis caption.
    TfmIntervalMDI(QWidget* owner, const QString& valueCaption);
    ~TfmIntervalMDI() override;

    // Both plots emptied, the markers hidden, the count at 0 (the lower plot locked by the run).
    void OnMeasureStart() override;

    int FPulseCount = 0;

    // Controls.
    std::unique_ptr<tIntervalPlots> Plots;
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYPlot* Plot1 = nullptr;
    Tsp_XYLine* Line1 = nullptr;
};
