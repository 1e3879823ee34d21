#pragma once
// The coordinate frame: its origin, the X axis (positive end P2), the Y axis (positive end P1) and the
// scale segment whose pixel length stands for ScaleLength units. Figure rows are measured in it: the
// picture is turned so that the X axis points along +x, y counterclockwise from it, and lengths are
// scaled by ScaleLength / the scale segment's length.
#include <QPointF>

#include "tLine.h"

class tAxis : public tGraphicObject {
public:
    tAxis(int x, int y);

    void Rescale(const QRect& from, const QRect& to) override;
    void Draw(TCanvas& canvas, const QColor& colour) const override;
    bool IsComplete() const override;
    QRegion GetRegion() const override;
    // Moves the origin and both axes; the scale segment stays.
    void Move(int dx, int dy) override;
    tGraphicObject* FindAt(int x, int y) override;

    // The direction of the X axis on the screen, in radians.
    double Theta() const;
    // Units per pixel.
    double K() const;
    // A screen point in frame pixels (not yet scaled).
    QPointF ToFrame(int x, int y) const;

    tPoint Origin;
    tLine XAxis;
    tLine YAxis;
    tLine Scale;
    QString Units = QStringLiteral("м");
    double ScaleLength = 1.0;
};

// Frame pixels of a screen point, the frame's turn (radians) and its units per pixel; without a frame
// the screen pixels themselves, no turn and one unit per pixel.
QPointF FramePoint(const tAxis* frame, int x, int y);
double FrameTheta(const tAxis* frame);
double FrameK(const tAxis* frame);
