// The step line of tQuadStateStream, apart from its parser (which the parser's fuzz target builds alone).
#include <cmath>

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tQuadStateStream.h"
#include "tStepLinePoint.h"

// Folds a block of samples into the step line, keeping the newest point in a local and writing it
// out when its run of equal states ends.
double tQuadStateStream::Store(Tsp_XYLine* line, const std::vector<double>& values, double dt) {
    double before = std::nan("");
    if (!line || values.empty()) return before;
    int k = line->Count();
    tStepLinePoint last{k > 0 ? line->X(k - 1) : 0, k > 0 ? line->Y(k - 1) : 0};
    // With dt 1 and an empty line, samples 0, 0, 0, 1 leave the points (0,0), (2,0), (2,1), (3,1),
    // and 2 is returned.
    for (const double v : values) {
        before = k > 0 ? last.x : std::nan("");
        if (k < 2) {
            last.Write(line);
            last = {k * dt, v, false, true};
            ++k;
        } else if (last.y == v) {
            last.x += dt;
            // A pending point needs no replacing, as it is appended later with its final time.
            last.moved = !last.pending;
        } else {
            last.Write(line);
            line->AddXY(last.x, v);
            last = {last.x + dt, v, false, true};
            k += 2;
        }
    }
    last.Write(line);
    return before;
}
