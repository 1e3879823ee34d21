#pragma once
// The area under a chart's points by the trapezoid rule, over the segments that lie within the chart's
// interval, with the hatch that shows it: per segment N strokes from the chord down to the abscissa
// axis and a closing one at its end, joined by diagonals when the points are drawn joined.
// Ordinates below zero subtract; a segment whose points run backwards counts with its positive width.
// A point with a coordinate that is no finite number takes no part: its neighbours are joined.
#include <QPointF>
#include <QString>
#include <vector>

class tChartInterval;

class tLineArea {
public:
    // The strokes per segment from the chart's key text: absent, no whole number or not above 0 is 5.
    static int StrokesOf(const QString& text);

    // The points whose coordinates are both finite, in their order.
    static std::vector<QPointF> Finite(const std::vector<QPointF>& points);

    tLineArea(const std::vector<QPointF>& points, const tChartInterval& interval, int strokes);

    double Sum() const { return sum_; }
    // The sum with three significant digits ("0" below 1e-6).
    QString Text() const;
    // The legend's word, the program's own: "Площадь".
    static QString LegendWord();
    // The legend's word, " = " and the text.
    QString Legend() const;
    const std::vector<QPointF>& Hatch() const { return hatch_; }

private:
    double sum_ = 0;
    std::vector<QPointF> hatch_;
};
