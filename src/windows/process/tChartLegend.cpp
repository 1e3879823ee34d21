/*
 * Maps a legend position number to a corner, unknown numbers included, and forwards drawing to
 * tLegendBox; the drawing function takes the corner, so a position number must be converted first.
 */
#include "tChartLegend.h"

tLegendCorner LegendCornerOf(int position) {
    switch (position) {
        case 1:
            return tLegendCorner::TopRight;
        case 2:
            return tLegendCorner::BottomRight;
        case 3:
            return tLegendCorner::BottomLeft;
        default:
            return tLegendCorner::TopLeft;
    }
}

void DrawChartLegendBox(Tsp_XYPlot* plot, TCanvas& canvas, tLegendCorner corner, bool fillFirst,
                        tLegendCrowded crowded) {
    tLegendBox::Draw(plot, canvas, corner, fillFirst, false, crowded);
}
