#pragma once
// Placing buttons on a plot: side by side at its top right corner, in front of it.
#include <initializer_list>

class QWidget;
class Tsp_XYPlot;

class tPlotButtons {
public:
    // The add button at the plot's top right corner, 5 pixels under the control bar (its height
    // counted while it is not hidden), in front.
    static void PlaceAddButton(QWidget* controlBar, Tsp_XYPlot* plot, QWidget* button);
    // Buttons side by side at the plot's top right corner, in front: the last one 5 pixels in from
    // the plot's right edge, each other one 5 pixels left of the next, their tops at top. Positions
    // are in the buttons' parent: the plot itself or a widget holding it.
    static void PlaceAtTopRight(QWidget* plot, std::initializer_list<QWidget*> buttons, int top);
};
