/*
 * Ties a plot's zoom and double click callbacks to the axis limits its window stores, so that
 * zooms can be taken back.
 */
#include "tZoomHistory.h"

#include "TfmMeasureMDI.h"
#include "Tsp_XYPlot.h"

void tZoomHistory::Connect(TfmMeasureMDI* window, Tsp_XYPlot* plot) {
    plot->OnAxisZoom = [window](Tsp_Axis* axis, bool& canZoom) {
        // Only a zoom still allowed is recorded, which keeps refused ones out of the undo steps.
        if (canZoom) window->PushAxisLimits(axis);
    };
    plot->OnDblClick = [window](Tsp_XYPlot* sender) { Undo(window, sender); };
}

void tZoomHistory::Undo(TfmMeasureMDI* window, Tsp_XYPlot* plot) {
    window->PopAxisLimits(plot->LeftAxis());
    window->PopAxisLimits(plot->BottomAxis());
    window->PopAxisLimits(plot->RightAxis());
    window->PopAxisLimits(plot->TopAxis());
}
