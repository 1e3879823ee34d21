/*
 * Draws a segment, finds the region it covers and measures it for its list row. The ends are kept
 * in screen pixels; ListTexts converts them through the frame and scales them with FrameK. Length
 * and angle come from the virtual GetLength and GetAngle, so an override also changes the row.
 */
#include "tLine.h"

#include <QPolygon>
#include <cmath>
#include <numbers>

#include "TCanvas.h"
#include "tAxis.h"

tLine::tLine(int x1, int y1, int x2, int y2) : P1(x1, y1, true), P2(x2, y2, false) {}

void tLine::DrawSegment(TCanvas& canvas, const QColor& colour) const {
    P1.DrawMarker(canvas, colour);
    P2.DrawMarker(canvas, colour);
    canvas.Pen = QPen(colour, 1);
    canvas.MoveTo(P1.X, P1.Y);
    canvas.LineTo(P2.X, P2.Y);
}

void tLine::Draw(TCanvas& canvas, const QColor& colour) const {
    DrawSegment(canvas, colour);
    DrawSelection(canvas);
}

QRegion tLine::GetRegion() const {
    const int sx = SignOf(P1.X - P2.X), sy = SignOf(P1.Y - P2.Y);
    // Widens the line by 2 pixels to each side, using only the signs of the direction: from (0, 0)
    // to (10, 0) the band spans y from -2 to 2. With coinciding ends it collapses and the end
    // regions remain.
    const QPolygon band({QPoint(P1.X - 2 * sy, P1.Y + 2 * sx), QPoint(P1.X + 2 * sy, P1.Y - 2 * sx),
                         QPoint(P2.X + 2 * sy, P2.Y - 2 * sx), QPoint(P2.X - 2 * sy, P2.Y + 2 * sx)});
    return P1.GetRegion() | P2.GetRegion() | QRegion(band, Qt::WindingFill);
}

QStringList tLine::ListTexts(int index, const tAxis* frame) const {
    QStringList texts = tGraphicObject::ListTexts(index, frame);
    const QPointF a = FramePoint(frame, P1.X, P1.Y), b = FramePoint(frame, P2.X, P2.Y);
    const double k = FrameK(frame);
    // Counterclockwise from the frame's X axis, in (0, 360]: along the axis reads 360.
    const double e = GetAngle() - FrameTheta(frame) * 180 / std::numbers::pi;
    // Screen angles grow clockwise, hence the reversal: with a frame angle of 0, straight up is
    // -90 and reads 90, straight down is 90 and reads 270.
    texts << FigureNumberText(a.x() * k) << FigureNumberText(a.y() * k) << FigureNumberText(b.x() * k)
          << FigureNumberText(b.y() * k) << FigureNumberText(k * GetLength())
          << FigureNumberText(e >= 0 ? 360 - e : -e);
    return texts;
}

int tLine::GetLength() const {
    const double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    return std::max(1, int(std::sqrt(dx * dx + dy * dy)));
}

double tLine::GetAngle() const {
    const int dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    // Avoids dividing zero by zero below.
    if (dx == 0 && dy == 0) return 0;
    // The acute angle to the horizontal, then placed by quadrant: dx = -3, dy = 3 gives 45, then
    // 135.
    const double a = std::asin(std::abs(dy) / std::sqrt(double(dx) * dx + double(dy) * dy));
    double r;
    if (dy > 0)
        r = dx >= 0 ? a : std::numbers::pi - a;
    else
        r = dx >= 0 ? -a : a - std::numbers::pi;
    return r * 180 / std::numbers::pi;
}
