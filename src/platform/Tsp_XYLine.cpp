#include "Tsp_XYLine.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "TCanvas.h"
#include "Tsp_XYPlot.h"

void Tsp_XYLine::SetPointAttr(const TPointAttr& a) {
    point_ = a;
    Changed();
}

void Tsp_XYLine::AssignSettings(const Tsp_XYLine& source) {
    point_ = source.point_;
    AssignSeriesSettings(source);
}

Tsp_XYLine* Tsp_XYLine::Clone(QObject* owner) const {
    auto* copy = new Tsp_XYLine(owner);
    copy->AssignSettings(*this);
    return copy;
}

static QPen LinePen(const TLineAttr& a) {
    QPen pen(a.Color, std::max(1, a.Width), a.Style);
    // round ends and joins keep the tips of one-column spikes (a bevel would cut them off)
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Tsp_XYLine::DrawPoint(QPainter& painter, QPointF at, double x, double y) const {
    const int w = std::max(1, point_.Width), h = std::max(1, point_.Height);
    const QPoint c(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
    const QRect r(c.x() - w / 2, c.y() - h / 2, w, h);
    painter.setPen(QPen(point_.BorderColor, 1));
    painter.setBrush(QBrush(point_.Color, point_.BrushStyle));
    switch (point_.Kind) {
        case ptEllipse:
            painter.drawEllipse(r.adjusted(0, 0, -1, -1));
            break;
        case ptRectangle:
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            break;
        case ptTriangle: {
            const QPolygon tri(
                {QPoint(c.x(), r.top()), QPoint(r.right(), r.bottom()), QPoint(r.left(), r.bottom())});
            painter.drawPolygon(tri);
            break;
        }
        case ptDiagCross:
            painter.drawLine(r.topLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomLeft());
            break;
        case ptCustom:
            if (OnDrawCustomPoint) {
                TCanvas canvas(painter);
                // the handler draws with the series' point pen and brush
                canvas.Pen = painter.pen();
                canvas.Brush = painter.brush();
                OnDrawCustomPoint(const_cast<Tsp_XYLine*>(this), canvas, c, x, y);
            } else {
                painter.drawEllipse(r.adjusted(0, 0, -1, -1));
            }
            break;
    }
}

// A wide pen's polyline costs the raster engine more than linearly in its corners (a dense time line
// of 2 000 corners takes a quarter of a second), while short pieces cost little. Opaque, solid and
// without antialiasing, overlapping pieces give the very pixels of the whole: each piece repeats the
// segment before it, so every corner still gets its round join, and the round ends a piece adds lie
// within the round join drawn there anyway. A dash pattern would start again with every piece and
// blending would cover the overlaps twice, so those are drawn whole, as is a thin pen (whose pixels
// follow the corner before).
bool Tsp_XYLine::DrawnInPieces(const QPainter& painter, const QPen& pen) {
    return pen.width() > 1 && pen.style() == Qt::SolidLine && pen.color().alpha() == 255 &&
           !painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.paintEngine() &&
           painter.paintEngine()->type() == QPaintEngine::Raster && painter.transform().isIdentity();
}

void Tsp_XYLine::DrawPieces(QPainter& painter, const QPolygonF& line) {
    constexpr qsizetype kPiece = 64;  // segments a piece adds
    const qsizetype n = line.size();
    for (qsizetype from = 0; from + 1 < n; from += kPiece) {
        const qsizetype start = from > 0 ? from - 1 : 0;
        const qsizetype end = std::min(n, from + kPiece + 1);
        painter.drawPolyline(line.constData() + start, int(end - start));
    }
}

void Tsp_XYLine::Draw(QPainter& painter, const QRect& field) const {
    if (!Plot() || !Active() || Count() == 0) return;
    painter.save();
    painter.setClipRect(field);
    if (LineAttr().Visible) {
        const QPolygonF line = ReducedPolyline(field);
        const QPen pen = LinePen(LineAttr());
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (line.size() == 1)
            painter.drawPoint(line[0]);
        else if (DrawnInPieces(painter, pen))
            DrawPieces(painter, line);
        else
            painter.drawPolyline(line);
    }
    if (point_.Visible) {
        // symbols of the visible points, one per pixel
        int64_t from, to;
        VisibleRange(from, to);
        const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
        QPoint previous(INT_MIN, INT_MIN);
        for (int64_t i = from; i < to; ++i) {
            const double x = Points().X(i), y = Points().Y(i);
            const QPointF at(mx(x), my(y));
            if (!std::isfinite(at.x()) || !std::isfinite(at.y())) continue;
            if (at.x() < field.left() - 20 || at.x() > field.right() + 20) continue;
            const QPoint p = at.toPoint();
            if (p == previous) continue;
            previous = p;
            DrawPoint(painter, at, x, y);
        }
    }
    painter.restore();
}

void Tsp_XYLine::DrawLastSegment(QPainter& painter, const QRect& field) const {
    const int n = Count();
    if (!Plot() || !Active() || n == 0) return;
    painter.save();
    painter.setClipRect(field);
    const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
    const QPointF b(mx(X(n - 1)), my(Y(n - 1)));
    if (LineAttr().Visible) {
        painter.setPen(LinePen(LineAttr()));
        if (n > 1)
            painter.drawLine(QPointF(mx(X(n - 2)), my(Y(n - 2))), b);
        else
            painter.drawPoint(b);
    }
    if (point_.Visible) DrawPoint(painter, b, X(n - 1), Y(n - 1));
    painter.restore();
}

void Tsp_XYLine::DrawAppended(QPainter& painter, const QRect& field, int from) const {
    const int n = Count();
    if (!Plot() || !Active() || from >= n) return;
    if (from == n - 1) return DrawLastSegment(painter, field);
    painter.save();
    painter.setClipRect(field);
    const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
    if (LineAttr().Visible) {
        QPolygonF line;
        line.reserve(n - from + 1);
        for (int i = std::max(0, from - 1); i < n; ++i) line << QPointF(mx(X(i)), my(Y(i)));
        painter.setPen(LinePen(LineAttr()));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
    }
    if (point_.Visible)
        for (int i = from; i < n; ++i) DrawPoint(painter, QPointF(mx(X(i)), my(Y(i))), X(i), Y(i));
    painter.restore();
}

bool Tsp_XYLine::DrawsOpaque() const {
    if (!Tsp_XYDataSeries::DrawsOpaque()) return false;
    // a custom symbol is drawn by the window, with whatever it likes
    return !point_.Visible || (point_.Kind != ptCustom && point_.Color.alpha() == 255 &&
                               point_.BorderColor.alpha() == 255);
}

int Tsp_XYLine::DrawReach() const {
    const int reach = Tsp_XYDataSeries::DrawReach();
    return point_.Visible ? std::max({reach, point_.Width, point_.Height}) : reach;
}

void Tsp_XYLine::DrawLegendMarker(TCanvas& canvas, const QRect& cell) const {
    QPainter& p = canvas.Painter();
    p.save();
    const int midY = cell.top() + cell.height() / 2;
    if (LineAttr().Visible) {
        p.setPen(LinePen(LineAttr()));
        p.drawLine(cell.left() + 1, midY, cell.right() - 1, midY);
    }
    if (point_.Visible) DrawPoint(p, QPointF(cell.left() + cell.width() / 2, midY), 0, 0);
    p.restore();
}
