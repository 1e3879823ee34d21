/*
 * Draws one straight line across the plot field at a value of one axis. Setters store state and
 * request a repaint through Changed. Draw looks the axis up anew and maps the value to a pixel, so
 * the line follows a changed range; without a plot it draws nothing.
 */
#include "Tsp_LineMarker.h"

#include <QPainter>
#include <cmath>

#include "Tsp_XYPlot.h"

void Tsp_LineMarker::SetOrientation(TOrientation o) {
    orientation_ = o;
    Changed();
}

void Tsp_LineMarker::SetAxis(Tsp_Axis::TAxisKind kind) {
    // Only the side is kept and the orientation decides the rest: akTop given to a horizontal
    // marker makes AxisKind answer akRight.
    top_or_right_ = kind == Tsp_Axis::akTop || kind == Tsp_Axis::akRight;
    Changed();
}

Tsp_Axis::TAxisKind Tsp_LineMarker::AxisKind() const {
    if (orientation_ == moVertical) return top_or_right_ ? Tsp_Axis::akTop : Tsp_Axis::akBottom;
    return top_or_right_ ? Tsp_Axis::akRight : Tsp_Axis::akLeft;
}

Tsp_Axis* Tsp_LineMarker::Axis() const {
    return Plot() ? Plot()->Axis(AxisKind()) : nullptr;
}

void Tsp_LineMarker::SetPosition(double value) {
    if (value == position_) return;
    position_ = value;
    Changed();
}

void Tsp_LineMarker::AssignSettings(const Tsp_LineMarker& s) {
    orientation_ = s.orientation_;
    top_or_right_ = s.top_or_right_;
    position_ = s.position_;
    AssignMarkerSettings(s);
}

void Tsp_LineMarker::Draw(QPainter& painter, const QRect& field) const {
    const Tsp_Axis* axis = Axis();
    if (!axis || !Visible()) return;
    const double p = std::round(axis->Mapping(field)(position_));
    if (!std::isfinite(p)) return;
    // Ten pixels of slack let a thick pen centred just outside the field still show its edge.
    const QRect span = field.adjusted(-10, -10, 10, 10);
    if (orientation_ == moVertical ? (p < span.left() || p > span.right())
                                   : (p < span.top() || p > span.bottom()))
        return;
    painter.save();
    painter.setClipRect(field);
    painter.setPen(Pen());
    if (orientation_ == moVertical)
        painter.drawLine(QPointF(p, field.top()), QPointF(p, field.bottom()));
    else
        painter.drawLine(QPointF(field.left(), p), QPointF(field.right(), p));
    painter.restore();
}
