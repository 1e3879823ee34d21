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
    // One row: the band [lo, hi] across it, widened by the round ends on the rows they reach (Ends),
    // and the pixels whose centres x + 0.5 lie in it set.
    auto row = [&]<int kind, bool Ends>(int y) {
        const double yc = y + 0.5;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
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
            const double from = std::max(cx - half, back ? eEnd : e);
            const double to = std::min(cx + half, back ? e : eEnd);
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
        if (!(lo <= hi) || hi < clipLo || lo > clipHi) return;
        const int x0 = lo < clipLo ? clip_.left() : Ceil(lo - 0.5);
        const int x1 = hi > clipHi ? clip_.right() : Floor(hi - 0.5);
        if (x0 > x1) return;
        // (most rows of a line are a few pixels: set one by one, they cost less than a filling loop)
        quint32* at = reinterpret_cast<quint32*>(bits_ + qsizetype(y) * stride_) + x0;
        const int n = x1 - x0 + 1;
        if (n <= 4) {
            at[0] = colour_;
            if (n > 1) at[1] = colour_;
            if (n > 2) at[2] = colour_;
            if (n > 3) at[3] = colour_;
        } else {
            std::fill_n(at, n, colour_);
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
        for (int y = middleFrom; y <= middleTo; ++y) row.template operator()<kind, false>(y);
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
