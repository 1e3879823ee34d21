#pragma once
// Continuing a curve: while the main window's check action "Продолжить кривую..." is on, a new
// measurement keeps the line's points and shows the page of the X axis that holds the last one; while
// it is off the line starts empty at the window's X limits.
#include <utility>

class Tsp_Axis;
class Tsp_XYDataSeries;

class tContinueCurve {
public:
    // The check mark of the main window's continue action; off without a main window.
    static bool IsOn();
    // The page of width span = maxX − minX that holds lastX: span × d .. span × (d + 1), d the integer
    // part of lastX / span; minX..maxX for a span that is not positive.
    static std::pair<double, double> XWindow(double lastX, double minX, double maxX);
    // At a measurement start: keeps or clears the line by the main window's action and sets its X axis.
    static void Apply(Tsp_XYDataSeries* line, Tsp_Axis* xAxis, double minX, double maxX);
};
