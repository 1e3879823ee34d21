#pragma once
// The two plots of the counting windows (dose-rate meter, pulse counter): the raw state of the
// current interval above, one point per completed interval below, with the lower plot's markers,
// their readout label in the control bar and the status bar under the plots. The lower plot is locked
// for zooming while the window measures.
#include <QString>

#include "PlotTypes.h"
#include "TfmMeasureMDI.h"

class QLabel;
class Tsp_Axis;
class QSplitter;
class QStatusBar;
class TfmMeasureMDI;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class tIntervalPlots {
public:
    // Builds the plots into the window's body; valueCaption is the lower plot's left axis caption.
    tIntervalPlots(TfmMeasureMDI* window, const QString& valueCaption);

    // The marker readout of the lower plot: only while the window's sampling-period action is
    // enabled and the interval line has points. Left button: the moving marker to the point nearest
    // in time, its value, time and the time from the static marker; right button: the static marker
    // there and the time between the markers.
    // The lower plot keeps the window's zoom history.
    void MouseUp(TMouseButton button, int pixel);

    // At the start of a run: both lines emptied, the upper plot's state axis at 0..1, the lower plot's
    // markers hidden.
    void Clear();

    // What the one-against-another modes take from a counting window: the interval line's quantity
    // (the lower plot's), its scale and its newest point, the count of the last completed interval;
    // the upper plot's raw state is no measured quantity. No value before the first interval ends.
    TfmMeasureMDI::tQuantityCaption Quantity() const;
    bool Range(double* min, double* max) const;
    bool NewestValue(double* value) const;

    TfmMeasureMDI* Window;
    Tsp_XYPlot* Plot0 = nullptr;
    QSplitter* slV = nullptr;
    Tsp_XYPlot* Plot1 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_XYLine* Line1 = nullptr;
    Tsp_LineMarker* LineMarker1 = nullptr;
    Tsp_LineMarker* StaticMarker1 = nullptr;
    QLabel* lbData = nullptr;
    QStatusBar* stbData = nullptr;
};
