/*
 * Draws, outlines and measures a circle held as two points, the centre fixed at once and the rim
 * left open until it is placed. The radius is worked out anew on each use, so moving either point
 * changes the drawing, the region and the list texts together. Only the texts go through the
 * coordinate frame.
 */
#include "tCircle.h"

#include <cmath>

#include "TCanvas.h"
#include "tAxis.h"

tCircle::tCircle(int x1, int y1, int x2, int y2) : Centre(x1, y1, true), Rim(x2, y2, false) {}

void tCircle::Draw(TCanvas& canvas, const QColor& colour) const {
    canvas.Brush = Qt::NoBrush;
    Centre.DrawMarker(canvas, colour);
    Rim.DrawMarker(canvas, colour);
    canvas.Pen = QPen(colour, 1);
    canvas.MoveTo(Centre.X, Centre.Y);
    canvas.LineTo(Rim.X, Rim.Y);
    const int r = GetRadius();
    canvas.Ellipse(QRect(Centre.X - r, Centre.Y - r, 2 * r, 2 * r));
    DrawSelection(canvas);
}

QRegion tCircle::GetRegion() const {
    const int r = GetRadius(), cx = Centre.X, cy = Centre.Y;
    const QRegion outer(QRect(cx - r - 2, cy - r - 2, 2 * r + 4, 2 * r + 4), QRegion::Ellipse);
    // Leaves a ring about 4 pixels wide: for r = 10 the outer ellipse is 24 across and the inner
    // 16. Up to r = 2 the inner size would not be positive, so the whole disc counts.
    const QRegion inner =
        r > 2 ? QRegion(QRect(cx - r + 2, cy - r + 2, 2 * r - 4, 2 * r - 4), QRegion::Ellipse) : QRegion();
    return Centre.GetRegion() | Rim.GetRegion() | tLine(cx, cy, Rim.X, Rim.Y).GetRegion() | (outer - inner);
}

QStringList tCircle::ListTexts(int index, const tAxis* frame) const {
    const QPointF c = FramePoint(frame, Centre.X, Centre.Y);
    const double k = FrameK(frame);
    return tGraphicObject::ListTexts(index, frame)
           << FigureNumberText(c.x() * k) << FigureNumberText(c.y() * k) << FigureNumberText(k * GetRadius());
}

int tCircle::GetRadius() const {
    const double dx = Rim.X - Centre.X, dy = Rim.Y - Centre.Y;
    return int(std::sqrt(dx * dx + dy * dy));
}
