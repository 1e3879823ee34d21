#pragma once
// The sample of a line nearest to an X: the smallest squared X distance, the first of equally near
// samples winning.
class Tsp_XYDataSeries;

class tNearestSample {
public:
    // Its index, or -1 for an empty (or missing) line.
    static int Find(const Tsp_XYDataSeries* line, double x);
};
