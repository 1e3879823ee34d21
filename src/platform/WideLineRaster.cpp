#include "WideLineRaster.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <cmath>

std::optional<WideLineRaster> WideLineRaster::For(QPainter& painter, const QPen& pen) {
    if (!painter.isActive() || pen.style() == Qt::NoPen || pen.width() < 2 || pen.color().alpha() != 255 ||
        pen.capStyle() != Qt::RoundCap || pen.joinStyle() != Qt::RoundJoin ||
        pen.brush().style() != Qt::SolidPattern)
        return std::nullopt;
    QRect clip;
    QImage* image = ImageUnder(painter, clip);
    if (!image) return std::nullopt;
    WideLineRaster r;
    r.bits_ = image->bits();
    r.stride_ = image->bytesPerLine();
    r.clip_ = clip;
    // An opaque colour has the same bits premultiplied or not; an image without alpha keeps 0xff there.
    r.colour_ = pen.color().rgba();
    r.radius_ = pen.widthF() / 2;
    r.radius2_ = r.radius_ * r.radius_;
    return r;
}

QImage* WideLineRaster::ImageUnder(QPainter& painter, QRect& clip) {
    QPoint offset;
    QRegion region;
    if (!painter.device() || painter.device()->devType() != QInternal::Image) return nullptr;
    QImage* image = ImageBehind(painter, offset, clip, region);
    if (!image || !offset.isNull() || region.rectCount() > 1) return nullptr;
    if (!region.isEmpty()) clip &= region.boundingRect();
    return image;
}

QImage* WideLineRaster::ImageBehind(QPainter& painter, QPoint& offset, QRect& clip, QRegion& region) {
    if (!painter.isActive() || painter.testRenderHint(QPainter::Antialiasing) || painter.opacity() != 1.0 ||
        (painter.compositionMode() != QPainter::CompositionMode_SourceOver &&
         painter.compositionMode() != QPainter::CompositionMode_Source))
        return nullptr;
    const QTransform& transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return nullptr;
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return nullptr;
    // (a widget's painter paints into its window's image)
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    offset = QPoint(int(transform.dx()), int(transform.dy()));
    clip = image->rect();
    if (painter.hasClipping()) {
        const QRegion own = painter.clipRegion();
        if (own.rectCount() > 1) return nullptr;
        clip &= own.boundingRect().translated(offset);
    }
    // (none for an image's painter)
    region = engine->systemClip();
    return image;
}

namespace {
// The least integer i with i >= v, for v well inside the range of int.
int Ceil(double v) {
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
}
int Floor(double v) {
    const int i = static_cast<int>(v);
    return i > v ? i - 1 : i;
}
}  // namespace

void WideLineRaster::Segment(QPointF a, QPointF b) {
    double ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
    if (clip_.isEmpty() || (ax == bx && ay == by)) return;
    const double r = radius_;
    if (std::min(ax, bx) - r - 1 > clip_.right() || std::max(ax, bx) + r + 1 < clip_.left()) return;
    // rows whose centres y + 0.5 come within r of the segment
    const double top = std::min(ay, by) - r - 0.5, bottom = std::max(ay, by) + r - 0.5;
    if (top > clip_.bottom() || bottom < clip_.top()) return;
    const int y0 = top < clip_.top() ? clip_.top() : Ceil(top);
    const int y1 = bottom > clip_.bottom() ? clip_.bottom() : Floor(bottom);
    if (ay > by) {  // from the top down
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const double dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
    // The band between the round ends, along a row: within r across the segment, and within the
    // segment's length along it. Across gives x in cx -+ half, along gives x between e and e + span
    // (the segment leaning neither way: x in ax -+ r, for rows from ay to by); both move linearly
    // from row to row.
    const double ux = dx / length, uy = dy / length;
    const bool level = uy == 0, upright = ux == 0;
    const double slope = level || upright ? 0 : ux / uy;    // cx per row
    const double half = level || upright ? r : r / uy;      // uy > 0 here
    const double eSlope = level || upright ? 0 : -uy / ux;  // e per row
    const double eSpan = level || upright ? 0 : length / ux;
    // The rows a round end may reach: within r of its centre, and a row more either side (each row
    // of them is tried exactly below).
    int endFrom[2], endTo[2];
    for (int k = 0; k < 2; ++k) {
        const double ey = k ? by : ay;
        const double f = std::max(ey - r - 1.5, double(y0) - 1), t = std::min(ey + r + 0.5, double(y1) + 1);
        endFrom[k] = f <= t ? Floor(f) : 1;
        endTo[k] = f <= t ? Ceil(t) : 0;
    }
    const double clipLo = clip_.left() + 0.5, clipHi = clip_.right() + 0.5;
    // (of e and e + eSpan, the lesser is the one eSpan's sign gives)
    const bool back = eSpan < 0;
    // One row: the band [lo, hi] across it, widened by the round ends on the rows they reach (Ends).
    // True where the band's own edges bound it (the lines across its ends cut nothing off it).
    auto band = [&]<int kind, bool Ends>(int y, double& lo, double& hi) {
        const double yc = y + 0.5;
        lo = HUGE_VAL, hi = -HUGE_VAL;
        bool free = true;
        if constexpr (kind == 0) {  // level
            if (std::fabs(yc - ay) <= r) {
                lo = std::min(ax, bx);
                hi = std::max(ax, bx);
            }
        } else if constexpr (kind == 1) {  // upright
            if (yc >= ay && yc <= by) {
                lo = ax - r;
                hi = ax + r;
            }
        } else {
            const double cx = ax + (yc - ay) * slope, e = ax + (yc - ay) * eSlope;
            const double eEnd = e + eSpan;
            const double near = cx - half, far = cx + half;
            const double cutLo = back ? eEnd : e, cutHi = back ? e : eEnd;
            const double from = std::max(near, cutLo);
            const double to = std::min(far, cutHi);
            free = cutLo <= near && cutHi >= far;
            if (from <= to) {
                lo = from;
                hi = to;
            }
        }
        if constexpr (Ends) {
            for (int k = 0; k < 2; ++k) {
                if (y < endFrom[k] || y > endTo[k]) continue;
                const double ex = k ? bx : ax, ey = k ? by : ay;
                const double h2 = radius2_ - (yc - ey) * (yc - ey);
                if (h2 < 0) continue;
                const double h = std::sqrt(h2);
                lo = std::min(lo, ex - h);
                hi = std::max(hi, ex + h);
            }
        }
        return free;
    };
    // The pixels of a row whose centres x + 0.5 lie in its band [lo, hi]: x0 to x1 (kSet), or none, the
    // band lying left of the clip (kLeft), right of it (kRight), or neither (kNone).
    enum : int { kSet, kLeft, kRight, kNone };
    // (no member initialised by default: a stack of them is made for every stroke)
    struct Span {
        int x0, x1, state;
        bool free;
    };
    auto pixels = [&](double lo, double hi, Span& s) {
        s.x0 = s.x1 = 0;
        s.state = kNone;
        if (!(lo <= hi)) return;
        if (hi < clipLo || lo > clipHi) {
            s.state = hi < clipLo ? kLeft : kRight;
            return;
        }
        s.x0 = lo < clipLo ? clip_.left() : Ceil(lo - 0.5);
        s.x1 = hi > clipHi ? clip_.right() : Floor(hi - 0.5);
        if (s.x0 <= s.x1) s.state = kSet;
    };
    // Sets the pixels of a span on the rows [from, to).
    auto put = [&](int from, int to, const Span& s) {
        if (s.state != kSet) return;
        // (most rows of a line are a few pixels: set one by one, they cost less than a filling loop; up
        // to four go as the first, the last and the two in the middle, the same for every count, so
        // that rows of changing widths, as at round ends, cost no guessing which)
        quint32* at = reinterpret_cast<quint32*>(bits_ + qsizetype(from) * stride_) + s.x0;
        const qsizetype step = stride_ / qsizetype(sizeof(quint32));
        const int n = s.x1 - s.x0 + 1;
        for (int y = from; y < to; ++y, at += step) {
            if (n <= 4) {
                at[0] = colour_;
                at[n - 1] = colour_;
                at[n >> 1] = colour_;
                at[(n - 1) >> 1] = colour_;
            } else {
                std::fill_n(at, n, colour_);
            }
        }
    };
    auto row = [&]<int kind, bool Ends>(int y) {
        double lo, hi;
        Span s;
        s.free = band.template operator()<kind, Ends>(y, lo, hi);
        pixels(lo, hi, s);
        put(y, y + 1, s);
    };
    auto span = [&]<int kind>(int y) {
        double lo, hi;
        Span s;
        s.free = band.template operator()<kind, false>(y, lo, hi);
        pixels(lo, hi, s);
        return s;
    };
    // The rows [from, to) between the ends, their first row's span a and the span of row `to` b. Along
    // a band whose own edges bound it, both edges move one way from row to row (the computed ones too:
    // each step of their sums rounds the same way), and the lines across the ends the other way, so a
    // line cutting neither the first nor the last of some rows cuts none of them; where those two rows
    // have the same pixels, so have all between them, and they are set without being worked out. A
    // tall stroke leaning a pixel or less is worked out on a few rows, however tall it is.
    auto runs = [&]<int kind>(int from, Span a, int to, Span b) {
        struct Part {
            int from;
            Span a;
            int to;
            Span b;
        };
        Part parts[40];  // halved at most 32 times, a part waiting at each halving
        int waiting = 0;
        parts[waiting++] = {from, a, to, b};
        while (waiting > 0) {
            const Part part = parts[--waiting];
            const Span &first = part.a, &next = part.b;
            if (first.free && next.free && first.state == next.state && first.state != kNone &&
                (first.state != kSet || (first.x0 == next.x0 && first.x1 == next.x1))) {
                put(part.from, part.to, first);
            } else if (part.to - part.from == 1) {
                put(part.from, part.to, first);
            } else {
                const int middle = part.from + (part.to - part.from) / 2;
                const Span m = span.template operator()<kind>(middle);
                // (the upper half first)
                parts[waiting++] = {middle, m, part.to, next};
                parts[waiting++] = {part.from, first, middle, m};
            }
        }
    };
    // The top end's rows begin above y0 and the bottom end's end below y1: the rows between them,
    // those of the band alone, go without trying the ends.
    const int middleFrom = std::max(y0, endTo[0] + 1), middleTo = std::min(y1, endFrom[1] - 1);
    auto rows = [&]<int kind>() {
        if (middleFrom > middleTo) {
            for (int y = y0; y <= y1; ++y) row.template operator()<kind, true>(y);
            return;
        }
        for (int y = y0; y < middleFrom; ++y) row.template operator()<kind, true>(y);
        if constexpr (kind == 0) {
            for (int y = middleFrom; y <= middleTo; ++y) row.template operator()<kind, false>(y);
        } else {
            const Span last = span.template operator()<kind>(middleTo);
            if (middleTo > middleFrom)
                runs.template operator()<kind>(middleFrom, span.template operator()<kind>(middleFrom),
                                               middleTo, last);
            put(middleTo, middleTo + 1, last);
        }
        for (int y = middleTo + 1; y <= y1; ++y) row.template operator()<kind, true>(y);
    };
    if (level)
        rows.template operator()<0>();
    else if (upright)
        rows.template operator()<1>();
    else
        rows.template operator()<2>();
}

void WideLineRaster::Polyline(const QPointF* points, qsizetype count) {
    for (qsizetype i = 1; i < count; ++i) Segment(points[i - 1], points[i]);
}
