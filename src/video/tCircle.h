#pragma once
// A measured circle: its centre and a point on its rim.
#include "tLine.h"

class tCircle : public tGraphicObject {
public:
    tCircle() = default;
    tCircle(int x1, int y1, int x2, int y2);

    void Rescale(const QRect& from, const QRect& to) override;
    void Draw(TCanvas& canvas, const QColor& colour) const override;
    bool IsComplete() const override;
    QRegion GetRegion() const override;
    void Move(int dx, int dy) override;
    QStringList ListTexts(int index, const tAxis* frame) const override;
    tGraphicObject* FindAt(int x, int y) override;
    tPoint* GetFreePoint() override;
    // Pixels from the centre to the rim, truncated (may be 0).
    virtual int GetRadius() const;

    tPoint Centre;
    tPoint Rim;
};
