#include "tLineArea.h"

#include <cmath>

#include "FormatSignificant.h"
#include "Utils.h"
#include "tChartInterval.h"

namespace {
constexpr int kDefaultStrokes = 5;
}

int tLineArea::StrokesOf(const QString& text) {
    const int n = StrToIntDef(text, 0);
    return n > 0 ? n : kDefaultStrokes;
}

std::vector<QPointF> tLineArea::Finite(const std::vector<QPointF>& points) {
    std::vector<QPointF> finite;
    finite.reserve(points.size());
    for (const QPointF& p : points)
        if (std::isfinite(p.x()) && std::isfinite(p.y())) finite.push_back(p);
    return finite;
}

tLineArea::tLineArea(const std::vector<QPointF>& points, const tChartInterval& interval, int strokes) {
    if (strokes <= 0) strokes = kDefaultStrokes;
    const std::vector<QPointF> finite = Finite(points);
    for (size_t i = 1; i < finite.size(); ++i) {
        const QPointF& p0 = finite[i - 1];
        const QPointF& p1 = finite[i];
        // A segment crossing the interval's border is left out whole; both of its ends must lie within,
        // which for points in abscissa order is the begin at or after the interval's start and the end
        // at or before its end.
        if (!interval.Contains(p0.x()) || !interval.Contains(p1.x())) continue;
        sum_ += std::fabs(p1.x() - p0.x()) * (p0.y() + p1.y()) * 0.5;
        for (int j = 0; j < strokes; ++j) {
            const double x = p0.x() + j * (p1.x() - p0.x()) / strokes;
            hatch_.emplace_back(x, p0.y() + j * (p1.y() - p0.y()) / strokes);
            hatch_.emplace_back(x, 0.0);
        }
        hatch_.push_back(p1);
        hatch_.emplace_back(p1.x(), 0.0);
    }
}

QString tLineArea::Text() const {
    return FormatSignificant(3, sum_);
}

QString tLineArea::LegendWord() {
    return QStringLiteral("Площадь");
}

QString tLineArea::Legend() const {
    return LegendWord() + QStringLiteral(" = ") + Text();
}
