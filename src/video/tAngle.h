#pragma once
// A measured angle: the vertex P1 and the ends of its two arms, P2 and P3.
#include "tLine.h"

class tAngle : public tGraphicObject {
public:
    tAngle() = default;
    tAngle(int x1, int y1, int x2, int y2, int x3, int y3);

    void Rescale(const QRect& from, const QRect& to) override;
    void Draw(TCanvas& canvas, const QColor& colour) const override;
    bool IsComplete() const override;
    QRegion GetRegion() const override;
    void Move(int dx, int dy) override;
    QStringList ListTexts(int index, const tAxis* frame) const override;
    tGraphicObject* FindAt(int x, int y) override;
    tPoint* GetFreePoint() override;
    // The angle swept counterclockwise on the screen from the first arm to the second, in [0, 360);
    // the same in every frame.
    double GetAngleValue(const tAxis* frame) const;

    tPoint P1;
    tPoint P2;
    tPoint P3;
};
