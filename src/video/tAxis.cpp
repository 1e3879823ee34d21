/*
 * Builds, draws, moves and measures in the coordinate frame. A measurement takes two steps:
 * ToFrame turns a screen point into pixels from the origin along the axes, and K turns those
 * pixels into units. The free functions at the end let a figure be measured with or without a
 * frame.
 */
#include "tAxis.h"

#include <cmath>
#include <numbers>

#include "TCanvas.h"

tAxis::tAxis(int x, int y)
    : Origin(x, y, true),
      XAxis(x - 50, y, x + 50, y),
      YAxis(x, y - 50, x, y + 50),
      Scale(x + 10, y + 30, x + 30, y + 30) {
    Complete = true;
}

void tAxis::Rescale(const QRect& from, const QRect& to) {
    Origin.Rescale(from, to);
    XAxis.Rescale(from, to);
    YAxis.Rescale(from, to);
    Scale.Rescale(from, to);
}

void tAxis::Draw(TCanvas& canvas, const QColor& colour) const {
    Origin.DrawMarker(canvas, colour);
    XAxis.DrawSegment(canvas, colour);
    YAxis.DrawSegment(canvas, colour);
    Scale.DrawSegment(canvas, colour);
    canvas.FontColor = colour;
    canvas.Brush = Qt::NoBrush;
    // Pushes the letter past the positive end P2: a level axis from x 50 to 150 gets its letter at
    // 160.
    const int sx = SignOf(XAxis.P2.X - XAxis.P1.X), sy = SignOf(XAxis.P2.Y - XAxis.P1.Y);
    canvas.TextOut(XAxis.P2.X + 10 * sx, XAxis.P2.Y - 5 * sy, QStringLiteral("X"));
    // The positive end of this axis is P1, so the offset is subtracted to land beyond it.
    const int tx = SignOf(YAxis.P2.X - YAxis.P1.X), ty = SignOf(YAxis.P2.Y - YAxis.P1.Y);
    canvas.TextOut(YAxis.P1.X - 10 * tx, YAxis.P1.Y - 10 * ty, QStringLiteral("Y"));
    DrawSelection(canvas);
}

bool tAxis::IsComplete() const {
    return Origin.IsComplete();
}

QRegion tAxis::GetRegion() const {
    return XAxis.GetRegion() | YAxis.GetRegion() | Scale.GetRegion();
}

void tAxis::Move(int dx, int dy) {
    Origin.Move(dx, dy);
    XAxis.Move(dx, dy);
    YAxis.Move(dx, dy);
}

tGraphicObject* tAxis::FindAt(int x, int y) {
    if (!HitTest(x, y)) return nullptr;
    // The origin takes the whole frame.
    for (tPoint* end : {&XAxis.P1, &XAxis.P2, &YAxis.P1, &YAxis.P2, &Scale.P1, &Scale.P2})
        if (end->HitTest(x, y)) return end;
    // Dragging the scale moves it alone, while dragging the frame itself moves the origin and both
    // axes.
    if (Scale.HitTest(x, y)) return &Scale;
    return this;
}

double tAxis::Theta() const {
    return XAxis.GetAngle() * std::numbers::pi / 180;
}

double tAxis::K() const {
    return ScaleLength / Scale.GetLength();
}

QPointF tAxis::ToFrame(int x, int y) const {
    const double t = Theta();
    // Screen y grows downwards, so v is flipped. With t at 90 degrees a point 10 pixels below the
    // origin (u 0, v -10) becomes (10, 0).
    const double u = x - Origin.X, v = Origin.Y - y;
    return QPointF(u * std::cos(t) - v * std::sin(t), u * std::sin(t) + v * std::cos(t));
}

QPointF FramePoint(const tAxis* frame, int x, int y) {
    return frame ? frame->ToFrame(x, y) : QPointF(x, y);
}

double FrameTheta(const tAxis* frame) {
    return frame ? frame->Theta() : 0.0;
}

double FrameK(const tAxis* frame) {
    return frame ? frame->K() : 1.0;
}
