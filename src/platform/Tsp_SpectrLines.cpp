/*
 * Draws a series as vertical bars from a base value, with an optional base line and value labels.
 * Draw maps the points VisibleRange gives to pixels, merges neighbours that fall in one pixel
 * column and fills one rectangle for each group. Setters only store a flag and request a repaint.
 */
#include "Tsp_SpectrLines.h"

#include <QPainter>
#include <cmath>

#include "FormatFloat.h"
#include "TCanvas.h"
#include "Tsp_XYPlot.h"

void Tsp_SpectrLines::SetShowBaseLine(bool on) {
    show_base_line_ = on;
    Changed();
}

void Tsp_SpectrLines::SetShowValueLabels(bool on) {
    show_labels_ = on;
    Changed();
}

void Tsp_SpectrLines::AssignSettings(const Tsp_SpectrLines& source) {
    base_ = source.base_;
    show_base_line_ = source.show_base_line_;
    show_labels_ = source.show_labels_;
    // Comes last because it joins the source's plot and requests the repaint.
    AssignSeriesSettings(source);
}

void Tsp_SpectrLines::Draw(QPainter& painter, const QRect& field) const {
    if (!Plot() || !Active() || Count() == 0) return;
    painter.save();
    painter.setClipRect(field);
    const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
    const double base = my(base_);
    const int w = std::max(1, LineAttr().Width);
    if (show_base_line_) {
        painter.setPen(QPen(LineAttr().Color, 1));
        painter.drawLine(QPointF(field.left(), base), QPointF(field.right(), base));
    }
    int64_t from, to;
    VisibleRange(from, to);
    // bars sharing a pixel column are drawn once, as high as the highest and as low as the lowest
    long col = LONG_MIN;
    double lo = base, hi = base;
    auto flush = [&]() {
        if (col == LONG_MIN) return;
        const double top = std::min(lo, base), bottom = std::max(hi, base);
        // Pixel Y grows downwards, so lo is the upper end: points at rows 150 and 180 with the
        // base at 200 fill 150 to 200. A bar level with the base still gets one pixel of height.
        painter.fillRect(QRectF(col - w / 2.0, top, w, std::max(1.0, bottom - top)), LineAttr().Color);
    };
    for (int64_t i = from; i < to; ++i) {
        const double px = mx(Points().X(i)), py = my(Points().Y(i));
        if (!std::isfinite(px) || !std::isfinite(py)) continue;
        // Clamping first keeps far-off values within what lround can return.
        const long c = std::lround(std::clamp(px, -1e6, 1e6));
        const double y = std::clamp(py, -1e6, 1e6);
        if (c != col) {
            flush();
            col = c;
            lo = hi = y;
        } else {
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    // The loop fills a column only when the next one begins, so the last is still waiting here.
    flush();
    if (show_labels_) {
        painter.setPen(LineAttr().Color);
        // Labels appear only while the range holds no more points than the field has pixel
        // columns.
        for (int64_t i = from; i < to && to - from <= field.width(); ++i)
            painter.drawText(QPointF(mx(Points().X(i)) + w / 2.0 + 1, my(Points().Y(i))),
                             FormatFloat("0.##", Points().Y(i)));
    }
    painter.restore();
}

void Tsp_SpectrLines::DrawLegendMarker(TCanvas& canvas, const QRect& cell) const {
    // a rectangle filled and outlined in the series' colour
    QPainter& p = canvas.Painter();
    p.save();
    p.setPen(LineAttr().Color);
    p.setBrush(LineAttr().Color);
    const QRect r = cell.adjusted(cell.width() / 4, 2, -cell.width() / 4, -2);
    // The pen's outline adds a pixel to the right and bottom, so the size is cut by one to stay
    // within r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}
