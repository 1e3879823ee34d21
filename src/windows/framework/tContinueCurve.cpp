/*
 * Decides at a measurement start whether lines keep their points and which stretch of X the axis
 * shows. The main window's check mark is read anew on each call and never stored here.
 */
#include "tContinueCurve.h"

#include <cmath>

#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tMainWindowSite.h"

bool tContinueCurve::IsOn() {
    const tMainWindowSite* main = tMainWindowSite::Instance();
    return main && main->CurveContinued();
}

std::pair<double, double> tContinueCurve::XWindow(double lastX, double minX, double maxX) {
    const double span = maxX - minX;
    // Written as a negation so that a NaN span is turned away too, before it becomes a divisor.
    if (!(span > 0)) return {minX, maxX};
    // Pages are counted from zero, not from minX: limits 10..110 and lastX 250 give span 100, d =
    // 2 and the page 200..300.
    const double d = std::trunc(lastX / span);
    return {span * d, span * (d + 1)};
}

void tContinueCurve::Apply(Tsp_XYDataSeries* line, Tsp_Axis* xAxis, double minX, double maxX) {
    if (IsOn() && line->Count() > 0) {
        const auto [from, to] = XWindow(line->X(line->Count() - 1), minX, maxX);
        if (xAxis) xAxis->SetMinMax(from, to);
        return;
    }
    if (!IsOn()) line->Clear();
    if (xAxis) xAxis->SetMinMax(minX, maxX);
}

void tContinueCurve::Apply(const std::vector<Tsp_XYLine*>& lines, Tsp_Axis* xAxis, double minX, double maxX) {
    if (lines.empty()) return;
    // The call below clears only the first line, so the whole group is emptied here.
    if (!IsOn())
        for (Tsp_XYLine* line : lines) line->Clear();
    Apply(lines.front(), xAxis, minX, maxX);
}
