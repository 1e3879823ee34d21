/*
 * Supplies the answers a dependency window gives unless it overrides them: captions come from the
 * series and the plot's bottom axis, values from the series as plotted. PercentOfRange rests on
 * the window's own GetSeriesRange.
 */
#include "tDependencyWindow.h"

#include "Tsp_Axis.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

double tDependencyWindow::PercentOfRange(int seriesTag, double y) {
    double min = 0, max = 100;
    GetSeriesRange(seriesTag, &min, &max);
    // Equal limits would make the divisor below zero.
    if (max == min) {
        min = 0;
        max = 100;
    }
    // The result is not clamped: in the range 20..60, y = 30 gives 25 and y = 70 gives 125.
    return (y - min) * 100 / (max - min);
}

// Without a window of its own to say otherwise, a series is shown as it is plotted.
QString tDependencyWindow::GetSeriesCaption(const Tsp_XYDataSeries* series) const {
    return series->Legend();
}

QString tDependencyWindow::GetAbscissaCaption() const {
    const Tsp_XYPlot* plot = MainPlot();
    return plot ? plot->BottomAxis()->Caption() : QString();
}

QString tDependencyWindow::ShownSeriesCaption(const Tsp_XYDataSeries* series) const {
    // Starts from the virtual caption, so a window that overrides GetSeriesCaption changes this
    // text as well.
    return Tsp_Axis::ShownCaptionOf(GetSeriesCaption(series));
}

QString tDependencyWindow::ShownAbscissaCaption() const {
    const Tsp_XYPlot* plot = MainPlot();
    // Read straight from the axis: overriding GetAbscissaCaption does not change this text.
    return plot ? plot->BottomAxis()->ShownCaption() : QString();
}

double tDependencyWindow::GetSeriesValue(const Tsp_XYDataSeries* series, int point) const {
    return series->Y(point);
}
