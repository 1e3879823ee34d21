#pragma once
// The legend box drawn over a plot after every redraw: a silver box framed black, 6 pixels inside a
// corner of the plot field (the top left one for the sensor windows), with one row for every active
// data series that holds a point, each row the series' own legend sample followed by its legend text.
// The box does not cover its curves: where they pass through the asked corner, it stands in the next
// corner clockwise that they leave free; where they pass through every corner it is not drawn, or, for
// a plot whose legend must show, stands in the corner where it covers the fewest of their points.
#include <QRect>

class TCanvas;
class Tsp_XYPlot;

enum class tLegendCorner { TopLeft, TopRight, BottomRight, BottomLeft };

// Where the curves pass through every corner: no box (Hide), or the box in the corner where it covers
// the fewest of their points (Least).
enum class tLegendCrowded { Hide, Least };

class tLegendBox {
public:
    // Draws the box in the top left corner (or the next free one) with the plot's font and returns
    // where it stands; an empty rectangle, and nothing drawn, when no series qualifies, the box would
    // reach within 2 pixels of the field's bottom, or the curves pass through every corner.
    static QRect Draw(Tsp_XYPlot* plot, TCanvas& canvas);
    // The same box with rows only for the series that have a legend text.
    static QRect DrawWithLegendText(Tsp_XYPlot* plot, TCanvas& canvas);
    // The box in any corner; it is not drawn either when it would reach past the field's left edge.
    // fillFirst: the box is filled before it is framed.
    static QRect Draw(Tsp_XYPlot* plot, TCanvas& canvas, tLegendCorner corner, bool fillFirst,
                      bool textOnly = false, tLegendCrowded crowded = tLegendCrowded::Hide);
    // Where the box stands on the plot as last drawn; empty when it is not drawn.
    static QRect ShownAt(const Tsp_XYPlot* plot);
};
