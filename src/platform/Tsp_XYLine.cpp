#include "Tsp_XYLine.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "SegmentStretch.h"
#include "SymbolStamp.h"
#include "TCanvas.h"
#include "Tsp_XYPlot.h"
#include "WideLineRaster.h"

void Tsp_XYLine::SetPointAttr(const TPointAttr& a) {
    point_ = a;
    Changed();
}

void Tsp_XYLine::AssignSettings(const Tsp_XYLine& source) {
    point_ = source.point_;
    AssignSeriesSettings(source);
}

static QPen LinePen(const TLineAttr& a) {
    QPen pen(a.Color, std::max(1, a.Width), a.Style);
    // round ends and joins keep the tips of one-column spikes (a bevel would cut them off)
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Tsp_XYLine::DrawPoint(QPainter& painter, QPointF at, double x, double y, int64_t stored) const {
    painter.setPen(QPen(point_.BorderColor, 1));
    painter.setBrush(QBrush(point_.Color, point_.BrushStyle));
    if (point_.Kind == ptCustom && DrawsCustomPoints()) {
        TCanvas canvas(painter);
        // the handler draws with the series' point pen and brush
        canvas.Pen = painter.pen();
        canvas.Brush = painter.brush();
        if (OnCustomPointsPass) {
            const tCustomPoint point{Pixel(at), x, y, stored};
            OnCustomPointsPass(const_cast<Tsp_XYLine*>(this), canvas)(&point, 1);
            CustomPointKinds = {};
        } else {
            OnDrawCustomPoint(const_cast<Tsp_XYLine*>(this), canvas, Pixel(at), x, y, stored);
        }
    } else {
        DrawSymbol(painter, nullptr, Pixel(at));
    }
}

namespace {
// The nearest whole number, halves away from zero, as std::lround gives it.
int Nearest(double v) {
    if (!(std::fabs(v) < 1e9)) return static_cast<int>(std::lround(v));
    return Tsp_Axis::Map::Nearest(v);
}
}  // namespace

QPoint Tsp_XYLine::Pixel(QPointF at) {
    return QPoint(Nearest(at.x()), Nearest(at.y()));
}

void Tsp_XYLine::DrawShape(QPainter& painter, TPointKind kind, const QRect& r) {
    switch (kind) {
        case ptRectangle:
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            break;
        case ptTriangle: {
            const int middle = r.left() + r.width() / 2;
            const QPolygon tri(
                {QPoint(middle, r.top()), QPoint(r.right(), r.bottom()), QPoint(r.left(), r.bottom())});
            painter.drawPolygon(tri);
            break;
        }
        case ptDiagCross:
            painter.drawLine(r.topLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomLeft());
            break;
        case ptEllipse:
        case ptCustom:  // without a handler
            painter.drawEllipse(r.adjusted(0, 0, -1, -1));
            break;
    }
}

void Tsp_XYLine::DrawSymbol(QPainter& painter, SymbolStamp* stamp, QPoint c) const {
    const int w = std::max(1, point_.Width), h = std::max(1, point_.Height);
    const QRect r(c.x() - w / 2, c.y() - h / 2, w, h);
    const TPointKind kind = point_.Kind;
    if (stamp)
        stamp->Symbol(kind, r, [kind](QPainter& p, const QRect& box) { DrawShape(p, kind, box); });
    else
        DrawShape(painter, kind, r);
}

// A wide pen's polyline costs the raster engine more than linearly in its corners (a dense time line
// of 2 000 corners takes a quarter of a second), while short pieces cost little. Opaque and without
// antialiasing, overlapping pieces give the very pixels of the whole: each piece repeats the segment
// before it, so every corner still gets its round join, and the round ends a piece adds lie within the
// round join drawn there anyway. Blending would cover the overlaps twice, so a translucent line is
// drawn whole, as is a thin pen (whose pixels follow the corner before, and whose dashes the engine
// draws cheaply itself). A dashed line goes in pieces of whole dashes (DrawDashes).
bool Tsp_XYLine::DrawnInPieces(const QPainter& painter, const QPen& pen) {
    return pen.width() > 1 && pen.style() != Qt::NoPen && pen.color().alpha() == 255 &&
           !painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.paintEngine() &&
           painter.paintEngine()->type() == QPaintEngine::Raster && painter.transform().isIdentity();
}

void Tsp_XYLine::DrawPieces(QPainter& painter, const QPolygonF& line) {
    constexpr qsizetype kPiece = 64;  // segments a piece adds
    const qsizetype n = line.size();
    for (qsizetype from = 0; from + 1 < n; from += kPiece) {
        const qsizetype start = from > 0 ? from - 1 : 0;
        const qsizetype end = std::min(n, from + kPiece + 1);
        painter.drawPolyline(line.constData() + start, int(end - start));
    }
}

namespace {
// Whether the box of the segment a-b overlaps the box tl-br.
bool BoxesMeet(QPointF a, QPointF b, QPointF tl, QPointF br) {
    return (a.x() > tl.x() || b.x() > tl.x()) && (a.x() < br.x() || b.x() < br.x()) &&
           (a.y() > tl.y() || b.y() > tl.y()) && (a.y() < br.y() || b.y() < br.y());
}
}  // namespace

// The engine strokes a dashed line as one outline of all its dashes, and filling an outline of
// thousands of parts costs it several times what filling them a few dozen at a time does. So the
// dashes are found here as the engine finds them, and drawn with the solid pen a few dozen at a time,
// which gives the same pixels: the pattern (in pen widths, from the pen's offset) is walked along the
// polyline from its start and carried over its corners, each dash being the stretch of the line it
// covers. Dashes off the field by more than the pen reaches are not drawn: over such a stretch the
// pattern is carried by whole patterns at once, so a line reaching far off the field costs what its
// part near the field does. A segment longer than kDashRepeats patterns the engine does not dash; a
// line with one is left to it whole. The engine also moves its pattern on its own way over a segment
// that lies wholly off the device, so after one the dashes may be shifted along the line from where
// the engine would put them; they look the same.
void Tsp_XYLine::DrawDashes(QPainter& painter, const QPolygonF& line, const QRectF& bounds,
                            WideLineRaster* raster) {
    QPen pen = painter.pen();
    const QList<qreal> pattern = pen.dashPattern();
    const int count = int(pattern.size());
    if (count < 2 || count > 32 || count % 2 != 0) {
        painter.drawPolyline(line);
        return;
    }
    double dashes[32];
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        dashes[i] = std::max(pattern[i], qreal(0)) * pen.widthF();
        sum += dashes[i];
    }
    if (qFuzzyIsNull(sum)) return;
    const double perSum = 1 / sum;
    int at = 0;  // the pattern entry under way: even ones are dashes, odd ones gaps
    double offset = pen.dashOffset() * pen.widthF();  // how much of it lies behind
    offset -= std::floor(offset * perSum) * sum;
    while (offset >= dashes[at]) {
        offset -= dashes[at];
        if (++at >= count) at = 0;
    }
    for (qsizetype k = 1; k < line.size(); ++k) {
        if (QLineF(line[k - 1], line[k]).length() * perSum > kDashRepeats) {
            painter.drawPolyline(line);
            return;
        }
    }
    pen.setStyle(Qt::SolidLine);
    painter.setPen(pen);

    const QPointF tl = bounds.topLeft(), br = bounds.bottomRight();
    constexpr int kDashes = 64;  // dashes drawn together
    QPainterPath path;
    int inPath = 0;
    bool open = false;                                    // the dash under way has its start in the path
    double pos = 0;                                       // where along the line the pattern has got to
    double start = 0;                                     // where the segment under way starts
    QPointF from = line.isEmpty() ? QPointF() : line[0];  // where the next piece of a dash starts
    auto moveTo = [&](QPointF p) {
        if (inPath >= kDashes) {
            painter.drawPath(path);
            path.clear();
            inPath = 0;
        }
        path.moveTo(p);
        ++inPath;
        open = true;
    };
    // Carries the pattern on to the end of the segment under way, none of whose dashes is drawn.
    auto carry = [&](double stop) {
        double behind = offset + (stop - pos);  // from where the entry under way starts
        bool dashed = (at & 1) == 0;
        if (behind >= sum) {
            behind -= std::floor(behind * perSum) * sum;
            behind = std::max(behind, 0.0);
            dashed = true;
        }
        while (behind >= dashes[at]) {
            behind -= dashes[at];
            if (++at >= count) at = 0;
            dashed = dashed || (at & 1) == 0;
        }
        offset = behind;
        pos = stop;
        if (dashed) open = false;
    };
    for (qsizetype k = 1; k < line.size(); ++k) {
        const QLineF seg(line[k - 1], line[k]);
        const double length = seg.length();
        const double stop = start + length;
        // the stretch of the segment near enough to the field to be drawn, along it
        double near0 = 0, near1 = 0;
        if (pos < stop) {
            if (!StretchIn(seg.p1(), seg.p2(), tl, br, near0, near1)) {
                carry(stop);
                start = stop;
                from = seg.p2();
                continue;
            }
            near0 *= length;
            near1 *= length;
            // the whole patterns before it at once
            const double before = std::floor((near0 - (pos - start)) * perSum);
            if (before >= 1) {
                pos += before * sum;
                from = seg.pointAt((pos - start) / length);
                open = false;
            }
        }
        bool done = pos >= stop;
        while (!done) {
            if (pos - start > near1) {  // the rest lies beyond it
                carry(stop);
                break;
            }
            const bool continued = offset > 0;
            const bool dash = (at & 1) == 0;
            const double end = pos + dashes[at] - offset - start;
            QPointF to = seg.p2();
            if (end > length) {  // the entry goes on over the next segment
                offset = dashes[at] - (end - length);
                pos = stop;
                done = true;
            } else {
                to = seg.pointAt(end / length);
                pos = end + start;
                done = pos >= stop;
                if (++at >= count) at = 0;
                offset = 0;
            }
            if (dash) {
                if (raster) {
                    if (BoxesMeet(from, to, tl, br)) raster->Segment(from, to);
                } else if (BoxesMeet(from, to, tl, br)) {
                    if (!continued || !open) moveTo(from);
                    path.lineTo(to);
                } else {
                    open = false;
                }
            }
            from = to;
        }
        start = stop;
        from = seg.p2();
    }
    if (inPath > 0) painter.drawPath(path);
}

void Tsp_XYLine::Stroke(QPainter& painter, const QRect& field, const QPolygonF& line) const {
    const QPen pen = LinePen(LineAttr());
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (line.size() == 1) {
        painter.drawPoint(line[0]);
    } else if (DrawnInPieces(painter, pen)) {
        const int reach = pen.width() + 2;
        // on an image whose pixels can be set directly, the segments (or the dashes) go straight
        // into them, at a fraction of the engine's cost for thousands of short, tall strokes
        std::optional<WideLineRaster> raster = WideLineRaster::For(painter, pen);
        const QRectF bounds = QRectF(field).adjusted(-reach, -reach, reach, reach);
        if (pen.style() != Qt::SolidLine)
            DrawDashes(painter, line, bounds, raster ? &*raster : nullptr);
        else if (raster)
            raster->Polyline(line.constData(), line.size());
        else
            DrawPieces(painter, line);
    } else if (!LaidFromKept(painter, field, line, pen)) {
        painter.drawPolyline(line);
    }
}

bool Tsp_XYLine::LaidFromKept(QPainter& painter, const QRect& field, const QPolygonF& line,
                              const QPen& pen) const {
    // More corners than the reduction of a time line gives (at most four a column) make a line worth
    // keeping.
    constexpr qsizetype kCornersPerColumn = 8;
    QRect clip;
    QImage* image = line.size() > kCornersPerColumn * std::max(1, field.width()) && pen.width() <= 1 &&
                            pen.style() == Qt::SolidLine && pen.color().alpha() == 255 &&
                            pen.brush().style() == Qt::SolidPattern &&
                            painter.compositionMode() == QPainter::CompositionMode_SourceOver
                        ? WideLineRaster::ImageUnder(painter, clip)
                        : nullptr;
    // (an image with alpha not premultiplied would have the pixels beside the line converted on the way)
    if (!image ||
        (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)) {
        kept_.reset();
        return false;
    }
    const bool clipped = painter.hasClipping();
    KeptStroke* kept = kept_.get();
    if (!kept || kept->clip != clip || kept->clipped != clipped || kept->size != image->size() ||
        kept->format != image->format() || kept->pen != pen || kept->line.size() != line.size() ||
        std::memcmp(kept->line.constData(), line.constData(), size_t(line.size()) * sizeof(QPointF)) != 0) {
        // Seen first: stroked as it is, and remembered.
        kept_ = std::make_unique<KeptStroke>(
            KeptStroke{line, pen, clip, clipped, image->size(), image->format(), {}});
        return false;
    }
    if (kept->pixels.isNull()) {
        kept->pixels = QImage(image->size(), QImage::Format_ARGB32_Premultiplied);
        kept->pixels.fill(Qt::transparent);
        QPainter keep(&kept->pixels);
        keep.setRenderHints(painter.renderHints());
        if (clipped) keep.setClipRect(clip);
        keep.setPen(pen);
        keep.setBrush(Qt::NoBrush);
        keep.drawPolyline(line);
        // (the stroke's pixels lie within the corners' box and the reach of its ends)
        kept->box = line.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2) & clip;
    }
    if (!kept->box.isEmpty()) painter.drawImage(kept->box.topLeft(), kept->pixels, kept->box);
    return true;
}

namespace {
// For each kind of point a pass's drawing names, the pass and the pixel (its bit) a point of it was last
// handed on. Kept from pass to pass, and taken zeroed from the system, its pages touched only where a
// kind is seen (memory touched for the first time is dear).
struct tKindsSeen {
    std::unique_ptr<uint64_t, decltype(&std::free)> at{nullptr, &std::free};
    size_t size = 0;
    uint32_t passes = 0;
    // The next pass's number, in the upper half of an entry.
    uint64_t Begin() {
        if (++passes == 0) {
            at.reset();
            size = 0;
            passes = 1;
        }
        return uint64_t(passes) << 32;
    }
    // The entries of n kinds; null where no memory is had for them.
    uint64_t* For(size_t n) {
        if (size < n) {
            at.reset(static_cast<uint64_t*>(std::calloc(n, sizeof(uint64_t))));
            size = at ? n : 0;
        }
        return size >= n ? at.get() : nullptr;
    }
};
thread_local tKindsSeen kindsSeen;
}  // namespace

void Tsp_XYLine::DrawPoints(QPainter& painter, const QRect& field, int64_t from, int64_t to) const {
    const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
    // The pixels of the field and of a margin round it that have a symbol: a point on one of them is
    // not drawn again, however many points came in between (a run that goes back and forth over the
    // same values draws each pixel once). Beyond the margin, a point on the pixel of the point before
    // it is not drawn again. A pass whose points reach out is handed such points marked (of one kind
    // on one pixel the first alone), to draw those that reach further than the ones drawn there.
    constexpr int kMargin = 20;
    const QRect marked = field.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    const int64_t columns = std::max(0, marked.width()), rows = std::max(0, marked.height());
    std::vector<uint64_t> drawn(size_t((columns * rows + 63) / 64));
    // Every symbol with the series' point pen and brush; on an image whose pixels can be set directly,
    // the symbols go straight into them.
    const QPen pen(point_.BorderColor, 1);
    const QBrush brush(point_.Color, point_.BrushStyle);
    painter.setPen(pen);
    painter.setBrush(brush);
    std::optional<SymbolStamp> stamp = SymbolStamp::For(painter);
    const bool custom = point_.Kind == ptCustom && DrawsCustomPoints();
    // The series' own symbols are all set through the stamp, and gathered; a custom point's drawing
    // gathers its own if it draws all through the stamp.
    if (stamp && !custom) stamp->Gather();
    std::optional<TCanvas> canvas;
    tCustomPointDraw pass;
    CustomPointKinds = {};
    if (custom) {
        canvas.emplace(painter);
        canvas->SetStamp(stamp ? &*stamp : nullptr);
        if (OnCustomPointsPass) {
            canvas->Pen = pen;
            canvas->Brush = brush;
            pass = OnCustomPointsPass(const_cast<Tsp_XYLine*>(this), *canvas);
        }
    }
    const PointStore& points = Points();
    const int left = marked.left(), top = marked.top();
    QPoint previous(INT_MIN, INT_MIN);
    // The points go in blocks: first which of a block's points are drawn is found, without a branch
    // for each on whether its pixel has a symbol (in a cloud either is as likely), then those are drawn.
    struct tPicked {
        int64_t i;
        double x, y;
        QPointF at;
    };
    constexpr int kBlock = 256;
    tPicked picked[kBlock];
    bool again[kBlock];          // (for a pass whose points reach out)
    tCustomPoint block[kBlock];  // those drawn by the pass
    const bool handsAgain = pass && CustomPointsReachOut;
    const uint64_t passTag = handsAgain ? kindsSeen.Begin() : 0;
    tPointKinds kinds;  // (as the drawing set them when last looked at)
    uint64_t* seenAt = nullptr;
    // Picks the drawn points of the block from i on; with kAgain, those on a pixel drawn before in
    // the pass as well, marked.
    auto pick = [&](int64_t& i, int64_t end, auto withAgain) {
        constexpr bool kAgain = decltype(withAgain)::value;
        int count = 0;
        for (; i < end; ++i) {
            const double x = points.X(i), y = points.Y(i);
            const QPointF at(mx(x), my(y));
            if (!std::isfinite(at.x()) || !std::isfinite(at.y())) continue;
            if (at.x() < field.left() - kMargin || at.x() > field.right() + kMargin) continue;
            const QPoint p = at.toPoint();
            bool fresh = true;
            if (uint64_t(int64_t(p.x()) - left) < uint64_t(columns) &&
                uint64_t(int64_t(p.y()) - top) < uint64_t(rows)) {
                const int64_t bit = int64_t(p.y() - top) * columns + (p.x() - left);
                uint64_t& word = drawn[size_t(bit >> 6)];
                const uint64_t mask = uint64_t(1) << (bit & 63);
                fresh = (word & mask) == 0;
                word |= mask;
                if constexpr (kAgain) {
                    // (of the points of one kind on the pixel, the first alone)
                    if (uint64_t(i) < uint64_t(kinds.count)) {
                        if (const int k = kinds.kind[i]; k >= 0 && k < kinds.kinds) {
                            uint64_t& seen = seenAt[size_t(k)];
                            const uint64_t tag = passTag | uint64_t(bit);
                            if (!fresh && seen == tag) continue;
                            seen = tag;
                        }
                    }
                }
            } else if (p == previous) {
                if constexpr (kAgain) {
                    picked[count] = {i, x, y, at};
                    again[count++] = true;
                }
                continue;
            }
            picked[count] = {i, x, y, at};
            if constexpr (kAgain) {
                again[count++] = !fresh;
            } else {
                count += int(fresh);
            }
            const int keep = -int(!fresh);  // all ones to keep the previous pixel
            previous =
                QPoint((previous.x() & keep) | (p.x() & ~keep), (previous.y() & keep) | (p.y() & ~keep));
        }
        return count;
    };
    for (int64_t i = from; i < to;) {
        const int64_t end = std::min(to, i + kBlock);
        if (handsAgain && CustomPointKinds.kind != kinds.kind) {
            kinds = CustomPointKinds;
            seenAt = kindsSeen.For(size_t(std::max(0, kinds.kinds)));
            if (!seenAt) kinds = {};
        }
        const int count = handsAgain ? pick(i, end, std::true_type{}) : pick(i, end, std::false_type{});
        if (pass) {
            // (each field set in place: a whole point made aside and copied over stalls on its parts)
            for (int k = 0; k < count; ++k) {
                const auto& [index, x, y, at] = picked[k];
                tCustomPoint& b = block[k];
                b.pixel = Pixel(at);
                b.x = x, b.y = y;
                b.stored = index;
                b.again = handsAgain && again[k];
            }
            if (count > 0) pass(block, count);
            continue;
        }
        for (int k = 0; k < count; ++k) {
            const auto& [index, x, y, at] = picked[k];
            if (custom) {
                // each point's handler starts from the series' pen and brush, whatever the one before did
                if (painter.pen() != pen) painter.setPen(pen);
                if (painter.brush() != brush) painter.setBrush(brush);
                if (canvas->Pen != pen) canvas->Pen = pen;
                if (canvas->Brush != brush) canvas->Brush = brush;
                OnDrawCustomPoint(const_cast<Tsp_XYLine*>(this), *canvas, Pixel(at), x, y, index);
            } else {
                DrawSymbol(painter, stamp ? &*stamp : nullptr, Pixel(at));
            }
        }
    }
    // (a drawing handed points marked again is told when the pass is over)
    if (handsAgain) {
        pass(nullptr, 0);
        CustomPointKinds = {};
    }
    if (stamp) stamp->Finish();
}

void Tsp_XYLine::Draw(QPainter& painter, const QRect& field) const {
    if (!Plot() || !Active() || Count() == 0) return;
    painter.save();
    painter.setClipRect(field);
    if (LineAttr().Visible) Stroke(painter, field, ReducedPolyline(field));
    if (point_.Visible) {
        int64_t from, to;
        VisibleRange(from, to);
        DrawPoints(painter, field, from, to);
    }
    painter.restore();
}

void Tsp_XYLine::DrawLastSegment(QPainter& painter, const QRect& field) const {
    const int n = Count();
    if (!Plot() || !Active() || n == 0) return;
    painter.save();
    painter.setClipRect(field);
    const Tsp_Axis::Map mx = XAxis()->Mapping(field), my = YAxis()->Mapping(field);
    // The segment joins the last two points as they were added, as the full redraw joins them,
    // whatever order the series reads its points in.
    const PointStore& points = Points();
    const QPointF b(mx(points.X(n - 1)), my(points.Y(n - 1)));
    if (LineAttr().Visible) {
        const QPen pen = LinePen(LineAttr());
        painter.setPen(pen);
        // a solid wide segment gets the pixels the full redraw gives it
        std::optional<WideLineRaster> raster =
            n > 1 && pen.style() == Qt::SolidLine ? WideLineRaster::For(painter, pen) : std::nullopt;
        if (raster)
            raster->Segment(QPointF(mx(points.X(n - 2)), my(points.Y(n - 2))), b);
        else if (n > 1)
            painter.drawLine(QPointF(mx(points.X(n - 2)), my(points.Y(n - 2))), b);
        else
            painter.drawPoint(b);
    }
    if (point_.Visible) DrawPoint(painter, b, points.X(n - 1), points.Y(n - 1), n - 1);
    painter.restore();
}

// The appended points go as the redraw takes them, at most four corners per pixel column, so a batch
// of millions costs what a redraw's line does, not a stroke through every point.
void Tsp_XYLine::DrawAppended(QPainter& painter, const QRect& field, int from) const {
    const int n = Count();
    if (!Plot() || !Active() || from >= n) return;
    if (from == n - 1) return DrawLastSegment(painter, field);
    painter.save();
    painter.setClipRect(field);
    if (LineAttr().Visible) {
        const QPolygonF line = AppendedPolyline(field, from);
        if (!line.isEmpty()) Stroke(painter, field, line);
    }
    if (point_.Visible) {
        int64_t visibleFrom, visibleTo;
        VisibleRange(visibleFrom, visibleTo);
        DrawPoints(painter, field, std::max<int64_t>(from, visibleFrom), std::min<int64_t>(n, visibleTo));
    }
    painter.restore();
}

bool Tsp_XYLine::DrawsOpaque() const {
    if (!Tsp_XYDataSeries::DrawsOpaque()) return false;
    // a custom symbol is drawn by the window, with whatever it likes
    return !point_.Visible ||
           (point_.Kind != ptCustom && point_.Color.alpha() == 255 && point_.BorderColor.alpha() == 255);
}

int Tsp_XYLine::DrawReach() const {
    const int reach = Tsp_XYDataSeries::DrawReach();
    return point_.Visible ? std::max({reach, point_.Width, point_.Height}) : reach;
}

void Tsp_XYLine::DrawLegendMarker(TCanvas& canvas, const QRect& cell) const {
    QPainter& p = canvas.Painter();
    p.save();
    const int midY = cell.top() + cell.height() / 2;
    if (LineAttr().Visible) {
        p.setPen(LinePen(LineAttr()));
        p.drawLine(cell.left() + 1, midY, cell.right() - 1, midY);
    }
    if (point_.Visible) DrawPoint(p, QPointF(cell.left() + cell.width() / 2, midY), 0, 0, -1);
    p.restore();
}
