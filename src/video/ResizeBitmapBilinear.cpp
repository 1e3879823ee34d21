/*
 * Resamples one picture to the size of another by blending the four source pixels around each
 * target position. Both sides are handled as 3-byte RGB: column offsets and weights are worked out
 * once, each row then reuses them, and the result is converted back to the target's format. The
 * target is assigned only at the end.
 */
#include "ResizeBitmapBilinear.h"

#include <QImage>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Exceptions.h"
#include "StringTable.h"

void ResizeBitmapBilinear(const QImage* source, QImage* target) {
    if (!source || !target) throw EOSError(LoadStr(6324));
    const int tw = target->width();
    const int th = target->height();
    if (tw <= 0 || th <= 0) return;
    const QImage::Format targetFormat = target->format();
    const QImage src = source->convertToFormat(QImage::Format_RGB888);
    const int sw = src.width();
    const int sh = src.height();
    QImage out(tw, th, QImage::Format_RGB888);
    if (sw <= 0 || sh <= 0) {
        // An empty source has nothing to sample, so the target turns black at its own size.
        out.fill(Qt::black);
        *target = out.convertToFormat(targetFormat);
        return;
    }

    // Positions scale by (source size - 1) / (target size - 1), multiplied before the division so
    // that the last row and column land exactly on the source's last ones. A single target row or
    // column stays on the source's first.
    auto position = [](int k, int s, int t) { return t > 1 ? double(int64_t(k) * (s - 1)) / (t - 1) : 0.0; };

    // Column positions and weights, once per column.
    std::vector<int> x0(static_cast<size_t>(tw)), x1(static_cast<size_t>(tw));
    // Share of the right-hand column in 128ths, from 0 to 128.
    std::vector<uint32_t> wx(static_cast<size_t>(tw));
    for (int j = 0; j < tw; ++j) {
        const double fx = position(j, sw, tw);
        int x = int(std::floor(fx));
        if (x < 0) x = 0;
        // Keeps x + 1 inside the row. With 4 source and 7 target columns, j = 3 gives fx = 1.5, x
        // = 1, weight 64; the last, j = 6, gives fx = 3, x pulled back to 2, weight 128, which is
        // purely source column 3.
        if (sw > 1 && x >= sw - 1) x = sw - 2;
        if (sw == 1) x = 0;
        x0[size_t(j)] = 3 * x;
        x1[size_t(j)] = 3 * (sw > 1 ? x + 1 : x);
        wx[size_t(j)] = sw > 1 ? uint32_t(int((fx - x) * 128)) : 0;
    }

    for (int i = 0; i < th; ++i) {
        const double fy = position(i, sh, th);
        int y = int(fy);
        if (y < 0) y = 0;
        if (sh > 1 && y >= sh - 1) y = sh - 2;
        if (sh == 1) y = 0;
        const uint32_t wy = sh > 1 ? uint32_t(int((fy - y) * 128)) : 0;
        const uchar* r0 = src.constScanLine(y);
        const uchar* r1 = src.constScanLine(sh > 1 ? y + 1 : y);
        uchar* dst = out.scanLine(i);
        for (int j = 0; j < tw; ++j) {
            const uint32_t ax = wx[size_t(j)];
            // The four weights always add up to 128 * 128 = 16384, hence the shift by 14 below,
            // which rounds down.
            const uint32_t w00 = (128 - wy) * (128 - ax);
            const uint32_t w01 = (128 - wy) * ax;
            const uint32_t w10 = wy * (128 - ax);
            const uint32_t w11 = wy * ax;
            const uchar* p00 = r0 + x0[size_t(j)];
            const uchar* p01 = r0 + x1[size_t(j)];
            const uchar* p10 = r1 + x0[size_t(j)];
            const uchar* p11 = r1 + x1[size_t(j)];
            for (int c = 0; c < 3; ++c) {
                const uint32_t s = w00 * p00[c] + w01 * p01[c] + w10 * p10[c] + w11 * p11[c];
                dst[c] = s > 255u * 16384u ? uchar(255) : uchar(s >> 14);
            }
            dst += 3;
        }
    }
    *target = targetFormat == QImage::Format_RGB888 ? std::move(out) : out.convertToFormat(targetFormat);
}
