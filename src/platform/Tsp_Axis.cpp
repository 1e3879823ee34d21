#include "Tsp_Axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

Tsp_Axis::Tsp_Axis(Tsp_XYPlot* plot, TAxisKind kind) : QObject(plot), plot_(plot), kind_(kind) {
    // the usual look: dotted grey grid on the left and bottom axes, none on the others
    grid_.Color = Qt::gray;
    grid_.Style = Qt::DotLine;
    grid_.Visible = kind == akLeft || kind == akBottom;
}

bool Tsp_Axis::DataExtent(double& min, double& max) const {
    if (!plot_) return false;
    bool any = false;
    double mn = std::numeric_limits<double>::infinity(), mx = -mn;
    for (Tsp_XYDataSeries* s : plot_->SeriesOn(this)) {
        double a, b;
        const bool ok = IsHorizontal() ? s->GetXRange(a, b) : s->GetYRange(a, b);
        if (!ok) continue;
        mn = std::min(mn, a);
        mx = std::max(mx, b);
        any = true;
    }
    if (!any) return false;
    min = mn;
    max = mx;
    return true;
}

double Tsp_Axis::Min() const {
    double a, b;
    if (auto_min_ && DataExtent(a, b)) return a;
    return min_;
}

double Tsp_Axis::Max() const {
    double a, b;
    if (auto_max_ && DataExtent(a, b)) return b;
    return max_;
}

void Tsp_Axis::SetMin(double v) {
    if (v == min_) return;
    min_ = v;
    Changed();
}

void Tsp_Axis::SetMax(double v) {
    if (v == max_) return;
    max_ = v;
    Changed();
}

void Tsp_Axis::SetMinMax(double min, double max) {
    if (min == min_ && max == max_) return;
    min_ = min;
    max_ = max;
    Changed();
}

void Tsp_Axis::SetAutoMin(bool on) {
    auto_min_ = on;
    Changed();
}

void Tsp_Axis::SetAutoMax(bool on) {
    auto_max_ = on;
    Changed();
}

void Tsp_Axis::SetCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    Changed();
}

void Tsp_Axis::SetTicksCount(int n) {
    ticks_count_ = std::max(0, n);
    Changed();
}

void Tsp_Axis::SetLabelFormat(const QString& formatFloatPattern) {
    label_format_ = formatFloatPattern;
    Changed();
}

void Tsp_Axis::SetNoTicksLabel(bool on) {
    no_ticks_label_ = on;
    Changed();
}

void Tsp_Axis::SetTicksLines(bool on) {
    ticks_lines_ = on;
    Changed();
}

void Tsp_Axis::SetGridAttr(const TLineAttr& grid) {
    grid_ = grid;
    Changed();
}

void Tsp_Axis::SetMargin(int pixels) {
    margin_ = std::max(0, pixels);
    Changed();
}

void Tsp_Axis::DrawRange(double& min, double& max) const {
    min = Min();
    max = Max();
    if (!std::isfinite(min)) min = 0;
    if (!std::isfinite(max)) max = min + 1;
    if (max < min) std::swap(min, max);
    if (max == min) {
        const double half = min == 0 ? 0.5 : std::fabs(min) * 0.05;
        min -= half;
        max += half;
    }
}

Tsp_Axis::Map Tsp_Axis::Mapping(const QRect& f) const {
    double min, max;
    DrawRange(min, max);
    if (IsHorizontal()) return {double(f.left()), min, std::max(1, f.width() - 1) / (max - min)};
    return {double(f.bottom()), min, -std::max(1, f.height() - 1) / (max - min)};
}

double Tsp_Axis::PixelFromValueF(double value) const {
    return Mapping(plot_->FieldRect())(value);
}

int Tsp_Axis::PixelFromValue(double value) const {
    const double p = PixelFromValueF(value);
    if (!std::isfinite(p)) return 0;
    return static_cast<int>(std::lround(std::clamp(p, -1e9, 1e9)));
}

double Tsp_Axis::ValueFromPixel(int pixel) const {
    return Mapping(plot_->FieldRect()).Value(pixel);
}

void Tsp_Axis::AssignSettings(const Tsp_Axis& s) {
    min_ = s.min_;
    max_ = s.max_;
    auto_min_ = s.auto_min_;
    auto_max_ = s.auto_max_;
    caption_ = s.caption_;
    ticks_count_ = s.ticks_count_;
    label_format_ = s.label_format_;
    no_ticks_label_ = s.no_ticks_label_;
    ticks_lines_ = s.ticks_lines_;
    grid_ = s.grid_;
    margin_ = s.margin_;
    Changed();
}

void Tsp_Axis::Changed() {
    if (plot_) plot_->Invalidate();
}
