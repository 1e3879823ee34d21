#include "tChartInterval.h"

#include <algorithm>
#include <utility>

tChartInterval tChartInterval::Of(const std::vector<QPointF>& points, std::optional<double> begin,
                                  std::optional<double> end) {
    double smallest = 0, largest = 0;
    if (!points.empty()) {
        const auto [min, max] = std::minmax_element(
            points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        smallest = min->x();
        largest = max->x();
    }
    tChartInterval interval;
    interval.low_ = begin.value_or(smallest);
    interval.high_ = end.value_or(largest);
    if (interval.low_ > interval.high_) std::swap(interval.low_, interval.high_);
    return interval;
}
