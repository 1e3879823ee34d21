/*
 * Reduces a chart's points and optional markers to two ordered bounds: Of finds the extremes of
 * the finite X values, and Between lets each marker replace the extreme on its side.
 */
#include "tChartInterval.h"

#include <algorithm>
#include <cmath>
#include <utility>

tChartInterval tChartInterval::Of(const std::vector<QPointF>& points, std::optional<double> begin,
                                  std::optional<double> end) {
    // The data's extremes over the points whose X is a number.
    double smallest = 0, largest = 0;
    bool any = false;
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x())) continue;
        // The first finite X replaces the initial 0, which would otherwise stretch data from 5 to
        // 9 down to 0.
        smallest = any ? std::min(smallest, p.x()) : p.x();
        largest = any ? std::max(largest, p.x()) : p.x();
        any = true;
    }
    return Between(smallest, largest, begin, end);
}

tChartInterval tChartInterval::Between(double smallest, double largest, std::optional<double> begin,
                                       std::optional<double> end) {
    tChartInterval interval;
    interval.low_ = begin.value_or(smallest);
    interval.high_ = end.value_or(largest);
    if (interval.low_ > interval.high_) std::swap(interval.low_, interval.high_);
    return interval;
}
