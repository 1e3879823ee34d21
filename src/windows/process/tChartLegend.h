#pragma once
// The legend box of a chart plot: a silver box with a black frame, one row for every visible data
// series that holds a point, each row the series' own legend sample followed by its legend text. It
// stands 6 pixels inside a corner of the plot field and is not drawn at all when it would reach past
// the field's left or bottom edge.
class TCanvas;
class Tsp_XYPlot;

enum class tLegendCorner { TopLeft, TopRight, BottomRight, BottomLeft };

// The corner a chart's legend position key names: 1 top right, 2 bottom right, 3 bottom left, any
// other value top left.
tLegendCorner LegendCornerOf(int position);

// fillFirst: the box is filled before it is framed (the dependency window's legend).
void DrawChartLegendBox(Tsp_XYPlot* plot, TCanvas& canvas, tLegendCorner corner, bool fillFirst = false);
