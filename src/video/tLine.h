#pragma once
// A measured segment from P1 to P2; also the arms of an angle and the axes and scale of the frame.
#include "tPointFigure.h"

// -1, 0 or 1 as v is below, at or above zero.
inline int SignOf(int v) {
    return (v > 0) - (v < 0);
}

class tLine : public tPointFigure {
public:
    tLine() = default;
    // P1 is placed, P2 still follows the mouse.
    tLine(int x1, int y1, int x2, int y2);

    void Draw(TCanvas& canvas, const QColor& colour) const override;
    QRegion GetRegion() const override;
    QStringList ListTexts(int index, const tAxis* frame) const override;
    // Pixels, truncated, at least 1.
    virtual int GetLength() const;
    // The direction from P1 to P2 on the screen in degrees, in [-180, 180) (clockwise positive, as y
    // points down); 0 for a segment of no length.
    virtual double GetAngle() const;
    // Both end markers and the line, without the selection frame.
    void DrawSegment(TCanvas& canvas, const QColor& colour) const;

    tPoint P1;
    tPoint P2;

protected:
    std::vector<tPoint*> Points() override { return {&P1, &P2}; }
};
