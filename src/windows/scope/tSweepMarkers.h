#pragma once
// The markers of a one-line sweep window (the voltage sensor, the triggered packet sensor): a click
// with the marker toggle down places a horizontal marker (left button the moving one, right the
// reference) and reads its value or the difference of both; with the toggle up it places a vertical
// marker on the nearest sample and reads time and value against the reference marker. The readouts
// use the line's axis captions.
#include <QString>

#include "PlotTypes.h"
#include "tMarkedPlot.h"

class QStatusBar;
class QToolButton;
class Tsp_LineMarker;

struct tSweepMarkers {
    // The line, its vertical markers and the readout.
    const tMarkedPlot& Plot;
    Tsp_LineMarker* hLineMarker = nullptr;
    Tsp_LineMarker* hStaticMarker = nullptr;
    QStatusBar* Status = nullptr;
    QToolButton* Horizontal = nullptr;  // down: clicks place horizontal markers

    // x, y in the line's axis values; the line holds at least one point.
    void MouseUp(TMouseButton button, double x, double y, const QString& formatX,
                 const QString& formatY) const;
};
