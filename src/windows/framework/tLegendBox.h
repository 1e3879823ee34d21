#pragma once
// The legend box a sensor window draws over its plot after every redraw: in the top left corner of
// the plot field, 6 pixels in, a silver box framed black with one row for every active data series
// that holds a point, each row the series' own legend sample followed by its legend text.
#include <QRect>

class TCanvas;
class Tsp_XYPlot;

class tLegendBox {
public:
    // Draws the box with the plot's font and returns where it stands; an empty rectangle, and nothing
    // drawn, when no series qualifies or the box would reach within 2 pixels of the field's bottom.
    static QRect Draw(Tsp_XYPlot* plot, TCanvas& canvas);
    // The same box with rows only for the series that have a legend text.
    static QRect DrawWithLegendText(Tsp_XYPlot* plot, TCanvas& canvas);

private:
    static QRect Draw(Tsp_XYPlot* plot, TCanvas& canvas, bool textOnly);
};
