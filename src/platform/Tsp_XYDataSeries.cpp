#include "Tsp_XYDataSeries.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "Tsp_XYPlot.h"

Tsp_XYDataSeries::Tsp_XYDataSeries(QObject* owner) : QObject(owner) {}

Tsp_XYDataSeries::~Tsp_XYDataSeries() {
    if (plot_) plot_->DetachSeries(this);
}

void Tsp_XYDataSeries::SetPlot(Tsp_XYPlot* plot) {
    if (plot == plot_) return;
    if (plot_) plot_->DetachSeries(this);
    plot_ = plot;
    if (plot_) plot_->AttachSeries(this);
}

void Tsp_XYDataSeries::SetXAxis(Tsp_Axis::TAxisKind bottomOrTop) {
    x_axis_ = bottomOrTop == Tsp_Axis::akTop ? Tsp_Axis::akTop : Tsp_Axis::akBottom;
    if (plot_) plot_->Invalidate();
}

void Tsp_XYDataSeries::SetYAxis(Tsp_Axis::TAxisKind leftOrRight) {
    y_axis_ = leftOrRight == Tsp_Axis::akRight ? Tsp_Axis::akRight : Tsp_Axis::akLeft;
    if (plot_) plot_->Invalidate();
}

Tsp_Axis* Tsp_XYDataSeries::XAxis() const {
    return plot_ ? plot_->Axis(x_axis_) : nullptr;
}
Tsp_Axis* Tsp_XYDataSeries::YAxis() const {
    return plot_ ? plot_->Axis(y_axis_) : nullptr;
}

void Tsp_XYDataSeries::SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    if (plot_) plot_->Invalidate();
}

void Tsp_XYDataSeries::SetLegend(const QString& text) {
    if (text == legend_) return;
    legend_ = text;
    Changed();
}

void Tsp_XYDataSeries::SetLineAttr(const TLineAttr& a) {
    line_ = a;
    Changed();
}

double Tsp_XYDataSeries::X(int index) const {
    return index >= 0 && index < points_.Count() ? points_.X(index) : 0.0;
}

double Tsp_XYDataSeries::Y(int index) const {
    return index >= 0 && index < points_.Count() ? points_.Y(index) : 0.0;
}

void Tsp_XYDataSeries::AddXY(double x, double y) {
    points_.Append(x, y);
    Changed();
}

void Tsp_XYDataSeries::QuickAddXY(double x, double y) {
    points_.Append(x, y);
    if (lock_ > 0 || !plot_ || !active_) return;
    plot_->SeriesAppended(this);
}

void Tsp_XYDataSeries::ReplaceXY(int index, double x, double y) {
    if (index < 0 || index >= points_.Count()) return;
    points_.Replace(index, x, y);
    Changed();
}

void Tsp_XYDataSeries::DeletePoint(int index) {
    if (index < 0 || index >= points_.Count()) return;
    points_.Delete(index);
    Changed();
}

void Tsp_XYDataSeries::Clear() {
    points_.Clear();
    Changed();
}

void Tsp_XYDataSeries::SetCapacity(int points) {
    points_.Reserve(points);
}

bool Tsp_XYDataSeries::GetXRange(double& min, double& max) const {
    return points_.XRange(min, max);
}

bool Tsp_XYDataSeries::GetYRange(double& min, double& max) const {
    return points_.YRange(0, points_.Count(), min, max);
}

void Tsp_XYDataSeries::SetLockInvalidate(bool lock) {
    if (lock) {
        ++lock_;
        return;
    }
    if (lock_ == 0) return;
    if (--lock_ == 0 && plot_) plot_->Invalidate();
}

void Tsp_XYDataSeries::BringToFront() {
    if (plot_) plot_->SeriesToFront(this);
}

void Tsp_XYDataSeries::Changed() {
    if (lock_ == 0 && plot_) plot_->Invalidate();
}

void Tsp_XYDataSeries::AssignSeriesSettings(const Tsp_XYDataSeries& s) {
    x_axis_ = s.x_axis_;
    y_axis_ = s.y_axis_;
    active_ = s.active_;
    legend_ = s.legend_;
    tag_ = s.tag_;
    line_ = s.line_;
    OnDrawCustomPoint = s.OnDrawCustomPoint;
    SetPlot(s.plot_);
    Changed();
}

void Tsp_XYDataSeries::VisibleRange(int64_t& from, int64_t& to) const {
    const int64_t n = points_.Count();
    if (!points_.XGrows()) {
        from = 0;
        to = n;
        return;
    }
    double xmin, xmax;
    XAxis()->DrawRange(xmin, xmax);
    from = std::max<int64_t>(0, points_.LowerBoundX(xmin) - 1);
    to = std::min(n, points_.UpperBoundX(xmax) + 1);
}

namespace {
// Far-away pixels are pulled in so the raster engine never sees huge coordinates.
inline double Tame(double p) {
    return std::clamp(p, -1e6, 1e6);
}
}  // namespace

QPolygonF Tsp_XYDataSeries::ReducedPolyline(const QRect& field) const {
    QPolygonF out;
    if (!plot_ || points_.Count() == 0) return out;
    const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
    auto add = [&](double px, double py) {
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        QPointF p(Tame(px), Tame(py));
        if (out.isEmpty() || out.back() != p) out.append(p);
    };
    int64_t from, to;
    VisibleRange(from, to);
    const int width = std::max(1, field.width());

    if (points_.XGrows()) {
        if (to - from <= 4 * int64_t(width)) {
            out.reserve(to - from);
            for (int64_t i = from; i < to; ++i) add(mx(points_.X(i)), my(points_.Y(i)));
            return out;
        }
        // one min/max pair per pixel column; the points just outside the field keep the line's ends
        add(mx(points_.X(from)), my(points_.Y(from)));
        int64_t i = from + 1;
        const int64_t last = to - 1;
        for (int c = 0; c < width && i < last; ++c) {
            const double right = mx.Value(field.left() + c + 0.5);
            int64_t end = c == width - 1 ? last : points_.UpperBoundX(right, i, last);
            if (end <= i) continue;
            const double px = field.left() + c;
            if (end - i == 1) {
                add(mx(points_.X(i)), my(points_.Y(i)));
            } else {
                double lo, hi;
                if (points_.YRange(i, end, lo, hi)) {
                    const double pLo = my(lo), pHi = my(hi);
                    const double prev = out.isEmpty() ? pLo : out.back().y();
                    if (std::fabs(prev - pLo) <= std::fabs(prev - pHi)) {
                        add(px, pLo);
                        add(px, pHi);
                    } else {
                        add(px, pHi);
                        add(px, pLo);
                    }
                }
            }
            i = end;
        }
        if (last > from) add(mx(points_.X(last)), my(points_.Y(last)));
        return out;
    }

    // X goes back and forth: every point is visited, runs inside one pixel column collapse to their
    // entry, extent and exit
    bool inRun = false;
    long runCol = 0;
    double entry = 0, lo = 0, hi = 0, exit = 0;
    auto flush = [&]() {
        if (!inRun) return;
        add(runCol, entry);
        if (lo != entry && lo != exit) add(runCol, lo);
        if (hi != entry && hi != exit) add(runCol, hi);
        add(runCol, exit);
    };
    for (int64_t k = 0; k < points_.Count(); ++k) {
        const double px = mx(points_.X(k)), py = my(points_.Y(k));
        if (!std::isfinite(px) || !std::isfinite(py)) continue;
        const long col = std::lround(Tame(px));
        if (inRun && col == runCol) {
            lo = std::min(lo, py);
            hi = std::max(hi, py);
            exit = py;
            continue;
        }
        flush();
        inRun = true;
        runCol = col;
        entry = lo = hi = exit = py;
    }
    flush();
    return out;
}

void Tsp_XYDataSeries::DrawLastSegment(QPainter& painter, const QRect& field) const {
    Draw(painter, field);
}
