// The step line of tQuadStateStream, apart from its parser (which the parser's fuzz target builds alone).
#include <cmath>

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tQuadStateStream.h"

double tQuadStateStream::Store(Tsp_XYLine* line, const std::vector<double>& values, double dt) {
    double before = std::nan("");
    if (!line || values.empty()) return before;
    int k = line->Count();
    double x = k > 0 ? line->X(k - 1) : 0;
    double y = k > 0 ? line->Y(k - 1) : 0;
    // The last point is written once, when its run ends (see tSingleStateStream).
    bool moved = false;    // the line's last point lies behind x
    bool pending = false;  // the last point is not in the line yet
    for (const double v : values) {
        before = k > 0 ? x : std::nan("");
        if (k < 2) {
            if (pending) line->AddXY(x, y);
            x = k * dt;
            y = v;
            pending = true;
            ++k;
        } else if (y == v) {
            x += dt;
            moved = !pending;
        } else {
            if (pending)
                line->AddXY(x, y);
            else if (moved)
                line->ReplaceXY(line->Count() - 1, x, y);
            line->AddXY(x, v);
            x += dt;
            y = v;
            k += 2;
            pending = true;
            moved = false;
        }
    }
    if (pending)
        line->AddXY(x, y);
    else if (moved)
        line->ReplaceXY(line->Count() - 1, x, y);
    return before;
}
