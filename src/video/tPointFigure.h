#pragma once
// A figure made of points, the first placed where it starts (a segment, an angle, a circle): it
// rescales, moves and is complete with its points, the point that still follows the mouse is the
// first incomplete one after the first, and a hit on one of its grab points takes that point.
#include <vector>

#include "tPoint.h"

class tPointFigure : public tGraphicObject {
public:
    void Rescale(const QRect& from, const QRect& to) override;
    bool IsComplete() const override;
    void Move(int dx, int dy) override;
    tGraphicObject* FindAt(int x, int y) override;
    tPoint* GetFreePoint() override;

protected:
    // The figure's points in order.
    virtual std::vector<tPoint*> Points() = 0;
    std::vector<const tPoint*> Points() const;
    // The index of the first point a hit takes; the points before it take the whole figure.
    virtual int FirstGrabPoint() const { return 0; }
};
