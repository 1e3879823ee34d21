#pragma once
// Two pictures of the same lines compared pixel by pixel over an area: how many pixels differ, and
// how many of those lie away from the lines' rim, with no neighbour that both pictures set.
#include <QImage>
#include <QRect>

struct LinePixels {
    int inked = 0;      // pixels the first picture sets (not the background)
    int differing = 0;  // pixels the two pictures set differently
    int offRim = 0;     // differing pixels none of whose eight neighbours both pictures set

    LinePixels(const QImage& a, const QImage& b, const QRect& area, QRgb background) {
        auto set = [&](const QImage& img, int x, int y) {
            return area.contains(x, y) && img.pixel(x, y) != background;
        };
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                inked += set(a, x, y);
                if (a.pixel(x, y) == b.pixel(x, y)) continue;
                ++differing;
                bool rim = false;
                for (int dy = -1; dy <= 1 && !rim; ++dy)
                    for (int dx = -1; dx <= 1 && !rim; ++dx)
                        rim = set(a, x + dx, y + dy) && set(b, x + dx, y + dy) &&
                              a.pixel(x + dx, y + dy) == b.pixel(x + dx, y + dy);
                offRim += !rim;
            }
    }
};
