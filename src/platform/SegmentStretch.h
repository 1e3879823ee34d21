#pragma once
// The stretch of a segment that lies in a box: lines reaching far off a plot are drawn by their part
// near it.
#include <QPointF>
#include <algorithm>

// The stretch of the segment a-b that lies in the box tl-br, as fractions t0 <= t1 of the way from a
// to b (Liang and Barsky); false when none of it does.
inline bool StretchIn(QPointF a, QPointF b, QPointF tl, QPointF br, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - tl.x(), br.x() - a.x(), a.y() - tl.y(), br.y() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}
