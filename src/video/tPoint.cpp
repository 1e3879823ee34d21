#include "tPoint.h"

#include <cmath>

#include "TCanvas.h"
#include "tAxis.h"
#include "tLine.h"

namespace {

// One coordinate mapped from [fromLow, fromHigh) to [toLow, toHigh) in integers, the quotient
// truncated toward zero.
int MapCoordinate(int v, int fromLow, int fromHigh, int toLow, int toHigh) {
    const long long span = fromHigh - fromLow;
    if (span == 0) return v;
    return int((long long)(v - fromLow) * (toHigh - toLow) / span + toLow);
}

}  // namespace

tPoint::tPoint(int x, int y, bool complete) : X(x), Y(y) {
    Complete = complete;
}

void tPoint::Rescale(const QRect& from, const QRect& to) {
    X = MapCoordinate(X, from.left(), from.left() + from.width(), to.left(), to.left() + to.width());
    Y = MapCoordinate(Y, from.top(), from.top() + from.height(), to.top(), to.top() + to.height());
}

void tPoint::DrawMarker(TCanvas& canvas, const QColor& colour) const {
    canvas.Pen = QPen(colour, 1);
    canvas.Ellipse(QRect(X - 2, Y - 2, 5, 5));
}

void tPoint::Draw(TCanvas& canvas, const QColor& colour) const {
    DrawMarker(canvas, colour);
    DrawSelection(canvas);
}

QRegion tPoint::GetRegion() const {
    return QRegion(QRect(X - 4, Y - 4, 9, 9), QRegion::Ellipse);
}

void tPoint::Move(int dx, int dy) {
    X += dx;
    Y += dy;
}

QStringList tPoint::ListTexts(int index, const tAxis* frame) const {
    QStringList texts = tGraphicObject::ListTexts(index, frame);
    const QPointF p = FramePoint(frame, X, Y);
    const double k = FrameK(frame);
    // The polar angle of the point, counterclockwise from the X axis: the direction from the point to
    // the origin, turned half round.
    const tLine toOrigin(int(std::trunc(p.x())), int(std::trunc(p.y())), 0, 0);
    texts << FigureNumberText(p.x() * k) << FigureNumberText(p.y() * k)
          << FigureNumberText(k * std::sqrt(p.x() * p.x() + p.y() * p.y()))
          << FigureNumberText(toOrigin.GetAngle() + 180);
    return texts;
}
