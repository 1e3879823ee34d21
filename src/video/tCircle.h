#pragma once
// A measured circle: its centre and a point on its rim.
#include "tLine.h"

class tCircle : public tPointFigure {
public:
    tCircle() = default;
    tCircle(int x1, int y1, int x2, int y2);

    void Draw(TCanvas& canvas, const QColor& colour) const override;
    QRegion GetRegion() const override;
    QStringList ListTexts(int index, const tAxis* frame) const override;
    // Pixels from the centre to the rim, truncated (may be 0).
    virtual int GetRadius() const;

    tPoint Centre;
    tPoint Rim;

protected:
    std::vector<tPoint*> Points() override { return {&Centre, &Rim}; }
};
