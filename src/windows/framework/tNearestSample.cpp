/*
 * Looks at every sample in turn, so the X values need not be sorted.
 */
#include "tNearestSample.h"

#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

int tNearestSample::Find(const Tsp_XYDataSeries* line, double x) {
    if (!line) return -1;
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < line->Count(); ++i) {
        const double d = (line->X(i) - x) * (line->X(i) - x);
        // The strict comparison keeps the earlier of two equals: for x = 2, samples at 1 and then
        // 3 give the first.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
