/*
 * Passes every figure-wide operation on to the points a derived class lists, and takes a hit on a
 * single point before one on the whole figure.
 */
#include "tPointFigure.h"

std::vector<const tPoint*> tPointFigure::Points() const {
    // Only read through: the points of a const figure stay as they are.
    const std::vector<tPoint*> points = const_cast<tPointFigure*>(this)->Points();
    return {points.begin(), points.end()};
}

void tPointFigure::Rescale(const QRect& from, const QRect& to) {
    for (tPoint* p : Points()) p->Rescale(from, to);
}

bool tPointFigure::IsComplete() const {
    // A figure that lists no points counts as complete.
    for (const tPoint* p : Points())
        if (!p->IsComplete()) return false;
    return true;
}

void tPointFigure::Move(int dx, int dy) {
    for (tPoint* p : Points()) p->Move(dx, dy);
}

tGraphicObject* tPointFigure::FindAt(int x, int y) {
    // The figure's own hit test comes first, so a point outside that area is not found.
    if (!HitTest(x, y)) return nullptr;
    const std::vector<tPoint*> points = Points();
    for (size_t i = static_cast<size_t>(FirstGrabPoint()); i < points.size(); ++i)
        if (points[i]->HitTest(x, y)) return points[i];
    return this;
}

tPoint* tPointFigure::GetFreePoint() {
    const std::vector<tPoint*> points = Points();
    // Point 0 is passed over even while it is incomplete.
    for (size_t i = 1; i < points.size(); ++i)
        if (!points[i]->IsComplete()) return points[i];
    return nullptr;
}
