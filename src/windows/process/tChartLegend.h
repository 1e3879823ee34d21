#pragma once
// The legend box of a chart plot is the plots' common legend box (tLegendBox), standing in the corner
// that the chart's legend position key names.
#include "tLegendBox.h"

class TCanvas;
class Tsp_XYPlot;

// The corner a chart's legend position key names: 1 top right, 2 bottom right, 3 bottom left, any
// other value top left.
tLegendCorner LegendCornerOf(int position);

// fillFirst: the box is filled before it is framed (the dependency window's legend); crowded: where the
// curves pass through every corner.
void DrawChartLegendBox(Tsp_XYPlot* plot, TCanvas& canvas, tLegendCorner corner, bool fillFirst = false,
                        tLegendCrowded crowded = tLegendCrowded::Hide);
