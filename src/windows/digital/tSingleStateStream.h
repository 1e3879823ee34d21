#pragma once
// The stream parser and step line of the one-channel two-state windows (photogate, dose-rate meter,
// pulse counter).
// Parser: a byte with bits 2 and 3 set is a state byte; at sampling periods of 100 and 200 us it
// carries three consecutive samples (bits 6, 5, 4, oldest first), at any other period one (bit 4).
// 0xF4 is an empty read, 0xF6 reports the sensor lost, 0xF7 ends the block; other bytes are
// reported and skipped.
// Step line: the first sample gives two points at time 0; a sample equal to the last point's state
// moves that point on by one period; a change adds a vertical edge at the last point's time and a
// point one period later. A run of equal states therefore adds no points.
#include <cmath>
#include <cstddef>
#include <vector>

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tStreamDecoder.h"

class tSingleStateStream {
public:
    // True when a state byte carries three samples at this period (microseconds).
    static bool ThreeSamplesPerByte(int periodUs) { return periodUs == 100 || periodUs == 200; }

    // Appends the block's samples to values.
    static void Decode(const unsigned char* bytes, size_t count, int periodUs, std::vector<double>& values,
                       const tStreamDecoder::tNotices& notices);

    // Stores values on line, dt seconds apart. For every value, once the line has points and the value
    // differs from the last point's state, edge(state, value, x, xBefore) runs before the edge is
    // stored (x: the last point's time, xBefore: the time of the point before it); after(t) runs once
    // the value is stored, t being the last point's time. Returns the time of the last point as it was
    // before the final value was stored, NaN when the line was empty then (or no value came).
    template <class Edge, class After>
    static double Store(Tsp_XYLine* line, const std::vector<double>& values, double dt, Edge&& edge,
                        After&& after);
    static double Store(Tsp_XYLine* line, const std::vector<double>& values, double dt) {
        return Store(
            line, values, dt, [](double, double, double, double) {}, [](double) {});
    }
};

template <class Edge, class After>
double tSingleStateStream::Store(Tsp_XYLine* line, const std::vector<double>& values, double dt, Edge&& edge,
                                 After&& after) {
    double before = std::nan("");
    if (!line || values.empty()) return before;
    const int count = line->Count();
    // The last point (x, y) and the time of the one before it. The last point is written once, when
    // its run ends: a point of the line that has moved on is replaced, one not yet in the line is
    // appended. Its time still grows by one period a sample, as it would point by point.
    double x = count > 0 ? line->X(count - 1) : 0;
    double y = count > 0 ? line->Y(count - 1) : 0;
    double xBefore = count > 1 ? line->X(count - 2) : 0;
    bool empty = count == 0;
    bool moved = false;    // the line's last point lies behind x
    bool pending = false;  // the last point is not in the line yet
    for (const double v : values) {
        if (empty) {
            line->AddXY(0, v);
            x = 0;
            y = v;
            xBefore = 0;
            pending = true;
            empty = false;
            before = std::nan("");
            after(x);
            continue;
        }
        before = x;
        if (y == v) {
            x += dt;
            moved = !pending;
        } else {
            if (pending)
                line->AddXY(x, y);
            else if (moved)
                line->ReplaceXY(line->Count() - 1, x, y);
            edge(y, v, x, xBefore);
            line->AddXY(x, v);
            xBefore = x;
            x += dt;
            y = v;
            pending = true;
            moved = false;
        }
        after(x);
    }
    if (pending)
        line->AddXY(x, y);
    else if (moved)
        line->ReplaceXY(line->Count() - 1, x, y);
    return before;
}
