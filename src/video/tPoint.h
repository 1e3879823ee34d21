#pragma once
// A measured point; also the ends of the segments, angles, circles and of the coordinate frame.
#include "tGraphicObject.h"

class tPoint : public tGraphicObject {
public:
    tPoint() = default;
    tPoint(int x, int y, bool complete);

    void Rescale(const QRect& from, const QRect& to) override;
    void Draw(TCanvas& canvas, const QColor& colour) const override;
    QRegion GetRegion() const override;
    void Move(int dx, int dy) override;
    QStringList ListTexts(int index, const tAxis* frame) const override;
    // The marker of a point without the selection frame (the composite figures draw their ends so).
    void DrawMarker(TCanvas& canvas, const QColor& colour) const;

    int X = 0;
    int Y = 0;
};
