#pragma once
// A full-height (vertical) or full-width (horizontal) line at a value of one axis: readout markers,
// static markers, zero lines and cross-hairs. Drawn clipped to the plot field.

#include "Tsp_Axis.h"
#include "Tsp_PlotMarker.h"

class Tsp_LineMarker : public Tsp_PlotMarker {
    Q_OBJECT
public:
    enum TOrientation { moVertical, moHorizontal };

    using Tsp_PlotMarker::Tsp_PlotMarker;

    void SetOrientation(TOrientation o);
    // Vertical markers stand on the bottom or top axis, horizontal ones on the left or right axis.
    void SetAxis(Tsp_Axis::TAxisKind kind);
    Tsp_Axis::TAxisKind AxisKind() const;
    Tsp_Axis* Axis() const;  // nullptr without a plot
    double Position() const { return position_; }
    void SetPosition(double value);

    void AssignSettings(const Tsp_LineMarker& source);  // settings and plot

    const Tsp_Axis* DrawnAgainst() const override { return Axis(); }
    void Draw(QPainter& painter, const QRect& field) const override;

private:
    TOrientation orientation_ = moVertical;
    bool top_or_right_ = false;  // top (vertical) or right (horizontal) axis
    double position_ = 0;
};
