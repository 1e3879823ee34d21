#pragma once
// Continuing a curve: while the main window's check action "Продолжить кривую..." is on, a new
// measurement keeps the lines' points and shows the page of the X axis that holds the last one; while
// it is off the lines start empty at the window's X limits. A window whose points lie at the number
// of points already on the line times the period thus goes on where its last run ended.
#include <utility>
#include <vector>

class Tsp_Axis;
class Tsp_XYDataSeries;
class Tsp_XYLine;

class tContinueCurve {
public:
    // The check mark of the main window's continue action; off without a main window.
    static bool IsOn();
    // The page of width span = maxX − minX that holds lastX: span × d .. span × (d + 1), d the integer
    // part of lastX / span; minX..maxX for a span that is not positive.
    static std::pair<double, double> XWindow(double lastX, double minX, double maxX);
    // At a measurement start: keeps or clears the line by the main window's action and sets its X axis
    // (when there is one).
    static void Apply(Tsp_XYDataSeries* line, Tsp_Axis* xAxis, double minX, double maxX);
    // The same for the lines of one time axis, kept or cleared together; the first one places the axis.
    static void Apply(const std::vector<Tsp_XYLine*>& lines, Tsp_Axis* xAxis, double minX, double maxX);
};
