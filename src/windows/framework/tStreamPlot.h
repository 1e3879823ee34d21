#pragma once
// Locking a measuring window while it measures: its actions, and its plot's zooming and panning.
class QWidget;
class Tsp_XYPlot;

class tStreamPlot {
public:
    // Zooming and panning both ways, or neither.
    static void SetZoomable(Tsp_XYPlot* plot, bool on);
    // Every action of the window's action lists enabled or disabled.
    static void SetActionsEnabled(QWidget* window, bool on);
    // The window locked while it measures, or unlocked: its actions, and the plot's zooming and panning.
    static void LockForMeasure(QWidget* window, Tsp_XYPlot* plot, bool locked);
};
