#pragma once
// The abscissa interval a chart's fit and area work on: from the begin marker when it is shown,
// otherwise from the smallest X of the points, to the end marker when it is shown, otherwise to the
// largest X; markers placed the wrong way round give the same interval. Both ends belong to it.
#include <QPointF>
#include <optional>
#include <vector>

class tChartInterval {
public:
    // begin, end: the markers' positions, absent when a marker is hidden.
    static tChartInterval Of(const std::vector<QPointF>& points, std::optional<double> begin,
                             std::optional<double> end);
    // The same with the data's extremes given: the smallest and largest X of the points whose X is a
    // number, both 0 when there is none.
    static tChartInterval Between(double smallest, double largest, std::optional<double> begin,
                                  std::optional<double> end);

    double Low() const { return low_; }
    double High() const { return high_; }
    bool Contains(double x) const { return low_ <= x && x <= high_; }

private:
    double low_ = 0;
    double high_ = 0;
};
