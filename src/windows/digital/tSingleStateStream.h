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
#include "tStepLinePoint.h"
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
    // The last point and the time of the one before it.
    tStepLinePoint last{count > 0 ? line->X(count - 1) : 0, count > 0 ? line->Y(count - 1) : 0};
    double xBefore = count > 1 ? line->X(count - 2) : 0;
    bool empty = count == 0;
    for (const double v : values) {
        if (empty) {
            line->AddXY(0, v);
            last = {0, v, false, true};
            xBefore = 0;
            empty = false;
            before = std::nan("");
            after(last.x);
            continue;
        }
        before = last.x;
        if (last.y == v) {
            last.x += dt;
            last.moved = !last.pending;
        } else {
            last.Write(line);
            edge(last.y, v, last.x, xBefore);
            line->AddXY(last.x, v);
            xBefore = last.x;
            last = {last.x + dt, v, false, true};
        }
        after(last.x);
    }
    last.Write(line);
    return before;
}
