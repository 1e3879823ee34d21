#pragma once
// A measured angle: the vertex P1 and the ends of its two arms, P2 and P3.
#include "tLine.h"

class tAngle : public tPointFigure {
public:
    tAngle() = default;
    tAngle(int x1, int y1, int x2, int y2, int x3, int y3);

    void Draw(TCanvas& canvas, const QColor& colour) const override;
    QRegion GetRegion() const override;
    QStringList ListTexts(int index, const tAxis* frame) const override;
    // The angle swept counterclockwise on the screen from the first arm to the second, in [0, 360);
    // the same in every frame.
    double GetAngleValue(const tAxis* frame) const;

    tPoint P1;
    tPoint P2;
    tPoint P3;

protected:
    std::vector<tPoint*> Points() override { return {&P1, &P2, &P3}; }
    // The vertex takes the whole angle.
    int FirstGrabPoint() const override { return 1; }
};
