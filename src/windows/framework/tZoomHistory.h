#pragma once
// The zoom history of a measuring window's plots: each zoom pushes the zoomed axis's limits, a double
// click undoes one step on every axis of the plot.
class TfmMeasureMDI;
class Tsp_XYPlot;

class tZoomHistory {
public:
    // Connects the plot to the window's history: OnAxisZoom pushes, OnDblClick undoes.
    static void Connect(TfmMeasureMDI* window, Tsp_XYPlot* plot);
    // One zoom step undone on the left, bottom, right and top axes.
    static void Undo(TfmMeasureMDI* window, Tsp_XYPlot* plot);
};
