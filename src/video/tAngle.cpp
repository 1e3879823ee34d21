/*
 * Draws and measures the angle between two arms that share a vertex, with a temporary tLine for
 * each arm's drawing, region and direction. The number listed for the figure comes from
 * GetAngleValue, while the arc in Draw is worked out separately from screen directions.
 */
#include "tAngle.h"

#include <QPainter>
#include <cmath>
#include <numbers>

#include "TCanvas.h"
#include "tAxis.h"

namespace {

// The direction of (dx, dy) as the screen shows it, counterclockwise from the right, in degrees.
double ScreenDirection(int dx, int dy) {
    // Screen y grows downwards, hence the minus: (0, -5) points up and gives 90.
    return std::atan2(double(-dy), double(dx)) * 180 / std::numbers::pi;
}

}  // namespace

tAngle::tAngle(int x1, int y1, int x2, int y2, int x3, int y3)
    : P1(x1, y1, true), P2(x2, y2, false), P3(x3, y3, false) {}

void tAngle::Draw(TCanvas& canvas, const QColor& colour) const {
    tLine first(P1.X, P1.Y, P2.X, P2.Y), second(P1.X, P1.Y, P3.X, P3.Y);
    first.DrawSegment(canvas, colour);
    second.DrawSegment(canvas, colour);
    if (P1.IsComplete() && P2.IsComplete()) {
        // From the first arm counterclockwise to the second; arms in one direction close the arc.
        const double start = ScreenDirection(P2.X - P1.X, P2.Y - P1.Y);
        // fmod keeps the sign, so 720 makes the sum positive: arms at 170 and -170 give 380, a
        // span of 20.
        double span = std::fmod(ScreenDirection(P3.X - P1.X, P3.Y - P1.Y) - start + 720, 360);
        if (span == 0) span = 360;
        QPainter& p = canvas.Painter();
        p.setPen(QPen(colour, 1));
        p.setBrush(Qt::NoBrush);
        // drawArc counts in sixteenths of a degree.
        p.drawArc(QRect(P1.X - 10, P1.Y - 10, 20, 20), int(std::lround(start * 16)),
                  int(std::lround(span * 16)));
        p.setBrush(canvas.Brush);
    }
    DrawSelection(canvas);
}

QRegion tAngle::GetRegion() const {
    return tLine(P1.X, P1.Y, P2.X, P2.Y).GetRegion() | tLine(P1.X, P1.Y, P3.X, P3.Y).GetRegion();
}

QStringList tAngle::ListTexts(int index, const tAxis* frame) const {
    return tGraphicObject::ListTexts(index, frame) << FigureNumberText(GetAngleValue(frame));
}

double tAngle::GetAngleValue(const tAxis*) const {
    double a1 = tLine(P1.X, P1.Y, P2.X, P2.Y).GetAngle();
    double a2 = tLine(P1.X, P1.Y, P3.X, P3.Y).GetAngle();
    if (a1 < 0) a1 += 360;
    if (a2 < 0) a2 += 360;
    // Directions 30 and 350 give -320, then 40.
    double v = a1 - a2;
    if (v < 0) v += 360;
    return v;
}
