// The points of a chart with error bars, as a plot pass hands them to the processing window: each
// point's symbol and bars, and of the points on one pixel the bars that reach further than those drawn
// there.
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "SymbolStamp.h"
#include "TCanvas.h"
#include "TfmProcess.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {
// The symbol of a point with error bars, as the stamp knows it.
constexpr int kErrorBarSymbol = SymbolStamp::kHandlerShapes;

// What a pass knows of the bars it drew, to draw, of the points on one pixel, those whose bars reach
// further than the ones drawn there, and only those. Kept from pass to pass (memory touched for the
// first time is dear). The pixels are those of the field and a margin round it (the area), each by its
// place in the area row by row (its key).
struct tBarsDrawn {
    // Where bars end on a pixel along its row and its column, relative to the area's corner and held
    // within a pixel beyond it.
    struct tEnds {
        int16_t left, right, top, bottom;
        bool Within(const tEnds& o) const {
            return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
        }
        void Join(const tEnds& o) {
            left = std::min(left, o.left), right = std::max(right, o.right);
            top = std::min(top, o.top), bottom = std::max(bottom, o.bottom);
        }
    };
    // A pixel's bars: of a point drawn first on it, or of a point handed again (its place in again).
    struct tBars {
        uint32_t key;
        uint32_t again;  // kFirst for a point drawn first
        tEnds ends;
    };
    static constexpr uint32_t kFirst = UINT32_MAX;
    QRect area;
    uint32_t pass = 0;
    // The bars of the points drawn first on their pixels, in the order drawn, and of the points handed
    // again, left for the pass's end with the points; the pixels of these.
    std::vector<tBars> drawn, handed;
    std::vector<tCustomPoint> again;
    std::vector<uint64_t> wanted;
    std::vector<tBars> bars, sorted;
    // Starts a pass over area, returning its number (0: none is kept for so large an area).
    uint32_t Begin(const QRect& over) {
        area = over;
        drawn.clear();
        handed.clear();
        again.clear();
        if (area.width() >= 32000 || area.height() >= 32000 || area.isEmpty()) return 0;
        if (++pass == 0) pass = 1;
        return pass;
    }
    // The key of a pixel, -1 outside the area.
    int Key(QPoint at) const {
        const int cx = at.x() - area.left(), cy = at.y() - area.top();
        return unsigned(cx) < unsigned(area.width()) && unsigned(cy) < unsigned(area.height())
                   ? cy * area.width() + cx
                   : -1;
    }
    tEnds Ends(QPoint left, QPoint right, QPoint top, QPoint bottom) const {
        auto within = [](int v, int size) { return int16_t(std::clamp(v, -1, size)); };
        const int w = area.width(), h = area.height();
        return {within(std::min(left.x(), right.x()) - area.left(), w),
                within(std::max(left.x(), right.x()) - area.left(), w),
                within(std::min(top.y(), bottom.y()) - area.top(), h),
                within(std::max(top.y(), bottom.y()) - area.top(), h)};
    }
    // The bars of the pixels with points handed again, by pixel, each pixel's in the order drawn and
    // handed: the first drawn there, then those handed again (in `sorted`). The pixels' bars are
    // gathered and sorted by key, digit by digit, rather than looked for all over the area.
    const std::vector<tBars>& ByPixel() {
        const size_t n = size_t(area.width()) * size_t(area.height());
        if (wanted.size() < (n + 63) / 64) wanted.resize((n + 63) / 64);
        for (const tBars& b : handed) wanted[b.key >> 6] |= uint64_t(1) << (b.key & 63);
        bars.clear();
        for (const tBars& b : drawn)
            if (wanted[b.key >> 6] >> (b.key & 63) & 1) bars.push_back(b);
        for (const tBars& b : handed) wanted[b.key >> 6] = 0;
        bars.insert(bars.end(), handed.begin(), handed.end());
        sorted.resize(bars.size());
        constexpr int kDigit = 11;
        for (int shift = 0; shift == 0 || (n - 1) >> shift != 0; shift += kDigit) {
            size_t at[(1 << kDigit) + 1] = {};
            for (const tBars& b : bars) ++at[((b.key >> shift) & ((1 << kDigit) - 1)) + 1];
            for (int d = 1; d <= 1 << kDigit; ++d) at[d] += at[d - 1];
            for (const tBars& b : bars) sorted[at[(b.key >> shift) & ((1 << kDigit) - 1)]++] = b;
            bars.swap(sorted);
        }
        sorted.swap(bars);
        return sorted;
    }
};
thread_local tBarsDrawn barsDrawn;
}  // namespace

void TfmProcess::Points0DrawCustomPoint(int j, Tsp_XYDataSeries* series, TCanvas& canvas, QPoint at, double x,
                                        double y, int64_t stored) {
    const tCustomPoint point{at, x, y, stored};
    ErrorBarPoints(j, series, canvas)(&point, 1);
}

Tsp_XYDataSeries::tCustomPointDraw TfmProcess::ErrorBarPoints(int j, Tsp_XYDataSeries* series,
                                                              TCanvas& canvas) {
    auto* line = qobject_cast<Tsp_XYLine*>(series);
    const int w = line ? line->PointAttr().Width : 5, h = line ? line->PointAttr().Height : 5;
    // The canvas's ellipse and lines, drawn with its pen and brush on its painter: a point draws no
    // text, and the canvas would set its font again for each of a million points. On an image whose
    // pixels can be set directly, the canvas's stamp sets them, all the pass's points gathered.
    QPainter* painter = &canvas.Painter();
    SymbolStamp* stamp = canvas.Stamp();
    if (stamp) {
        stamp->Gather();
    } else {
        painter->setPen(canvas.Pen);
        painter->setBrush(canvas.Brush);
    }
    // Without a plot the points have no bars.
    const bool bars = series->Plot() != nullptr;
    Tsp_Axis::Map xa{}, ya{};
    if (bars) {
        const QRect field = series->Plot()->FieldRect();
        xa = series->XAxis()->Mapping(field);
        ya = series->YAxis()->Mapping(field);
    }
    const auto found = PointErrors.find(j);
    tPointErrors* errors = found != PointErrors.end() ? &found->second : nullptr;
    // (the pixels of the field and of a margin round it, where a pass hands the points on a pixel
    // drawn before)
    const uint32_t pass = bars ? barsDrawn.Begin(series->Plot()->FieldRect().adjusted(-20, -20, 20, 20)) : 0;
    // The equals are found when the first point with a place in the store is drawn: the legend's
    // sample needs none.
    return [=, followed = false](const tCustomPoint* points, int count) mutable {
        auto ellipse = [](QPainter& p, const QRect& b) {
            p.drawEllipse(QRect(b.x(), b.y(), b.width() - 1, b.height() - 1));
        };
        // (what the block's points share, held in locals over the loop)
        SymbolStamp* const s = stamp;
        const Tsp_Axis::Map x = xa, y = ya;
        const int64_t stores = series->Count();
        tBarsDrawn& kept = barsDrawn;
        const bool keeps = pass != 0 && kept.pass == pass;  // (no other pass began since)
        // A point's bars: of equal points the last one's are drawn for all.
        auto barOf = [&](const tCustomPoint& p) {
            if (!errors || p.stored < 0 || p.stored >= stores) return std::pair<double, double>{0, 0};
            if (!followed) {
                errors->Follow(*series);
                followed = true;
                // (equal points are drawn alike: of those on one pixel the pass hands the first alone)
                const std::vector<int>& pairs = errors->DrawnPairs();
                series->CustomPointKinds = {pairs.data(), int64_t(pairs.size()), int(errors->Stored.size())};
            }
            const auto* pair = errors->DrawnFound(p.stored);
            return pair ? *pair : std::pair<double, double>{0, 0};
        };
        // An error is the bar's whole length: half of it on either side of the point.
        auto draw = [&](const tCustomPoint& p, std::pair<double, double> bar, tBarsDrawn::tEnds* ends) {
            const QPoint at = p.pixel;
            const QPoint left(x.Pixel(p.x - bar.first / 2), at.y()),
                right(x.Pixel(p.x + bar.first / 2), at.y());
            const QPoint top(at.x(), y.Pixel(p.y - bar.second / 2)),
                bottom(at.x(), y.Pixel(p.y + bar.second / 2));
            if (ends) *ends = kept.Ends(left, right, top, bottom);
            const QRect box(at.x() - w / 2, at.y() - h / 2, w, h);
            if (s) {
                s->Symbol(kErrorBarSymbol, box, ellipse);
                s->Line(left, right);
                s->Line(top, bottom);
            } else {
                ellipse(*painter, box);
                painter->drawLine(left, right);
                painter->drawLine(top, bottom);
            }
        };
        if (!points) {
            // The pass is over: of the points handed again, those whose bars reach further than the
            // ones drawn on their pixels have them drawn on, as the painter draws them over those.
            if (!keeps || kept.handed.empty()) return;
            auto line = [&](QPoint a, QPoint b) {
                if (s)
                    s->Line(a, b);
                else
                    painter->drawLine(a, b);
            };
            const std::vector<tBarsDrawn::tBars>& byPixel = kept.ByPixel();
            const int ox = kept.area.left(), oy = kept.area.top(), columns = kept.area.width();
            for (size_t k = 0; k < byPixel.size();) {
                // A pixel's bars: those drawn, and where the points handed again reach.
                const uint32_t key = byPixel[k].key;
                tBarsDrawn::tEnds drawn = byPixel[k].ends;
                if (byPixel[k].again != tBarsDrawn::kFirst) {
                    // (none drawn there: the first point handed again is drawn whole)
                    const tCustomPoint& p = kept.again[byPixel[k].again];
                    draw(p, barOf(p), nullptr);
                }
                tBarsDrawn::tEnds reach = drawn;
                for (++k; k < byPixel.size() && byPixel[k].key == key; ++k) {
                    if (byPixel[k].again == tBarsDrawn::kFirst) drawn.Join(byPixel[k].ends);
                    reach.Join(byPixel[k].ends);
                }
                // The bars are drawn on to where the points reach, each stretch from the end drawn:
                // the pixels of drawing the points' bars whole over them, at a fraction of the cost.
                const int ax = ox + int(key % unsigned(columns)), ay = oy + int(key / unsigned(columns));
                if (reach.left < drawn.left) line(QPoint(ox + reach.left, ay), QPoint(ox + drawn.left, ay));
                if (reach.right > drawn.right)
                    line(QPoint(ox + drawn.right, ay), QPoint(ox + reach.right, ay));
                if (reach.top < drawn.top) line(QPoint(ax, oy + reach.top), QPoint(ax, oy + drawn.top));
                if (reach.bottom > drawn.bottom)
                    line(QPoint(ax, oy + drawn.bottom), QPoint(ax, oy + reach.bottom));
            }
            kept.handed.clear();
            kept.again.clear();
            return;
        }
        for (const tCustomPoint* p = points; p != points + count; ++p) {
            if (!bars) {
                // (the symbol alone, the same for every point on the pixel)
                if (p->again) continue;
                const QPoint at = p->pixel;
                const QRect box(at.x() - w / 2, at.y() - h / 2, w, h);
                if (s)
                    s->Symbol(kErrorBarSymbol, box, ellipse);
                else
                    ellipse(*painter, box);
                continue;
            }
            const int key = keeps ? kept.Key(p->pixel) : -1;
            const std::pair<double, double> bar = barOf(*p);
            if (p->again && key >= 0) {
                // a point on a pixel drawn before in the pass is left for the pass's end
                const QPoint at = p->pixel;
                kept.handed.push_back({uint32_t(key), uint32_t(kept.again.size()),
                                       kept.Ends(QPoint(x.Pixel(p->x - bar.first / 2), at.y()),
                                                 QPoint(x.Pixel(p->x + bar.first / 2), at.y()),
                                                 QPoint(at.x(), y.Pixel(p->y - bar.second / 2)),
                                                 QPoint(at.x(), y.Pixel(p->y + bar.second / 2)))});
                kept.again.push_back(*p);
                continue;
            }
            // (a point handed again outside the area is drawn as it comes)
            if (key < 0) {
                draw(*p, bar, nullptr);
                continue;
            }
            tBarsDrawn::tBars& d = kept.drawn.emplace_back();
            d = {uint32_t(key), tBarsDrawn::kFirst, {}};
            draw(*p, bar, &d.ends);
        }
    };
}
