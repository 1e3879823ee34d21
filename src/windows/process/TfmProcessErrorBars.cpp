// The points of a chart with error bars, as a plot pass hands them to the processing window: each
// point's symbol and bars, the bars of the points on one pixel each drawn.
#include "TfmProcessErrorBars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <utility>
#include <vector>

#include "SymbolStamp.h"
#include "TCanvas.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {
// The symbol of a point with error bars, as the stamp knows it.
constexpr int kErrorBarSymbol = SymbolStamp::kHandlerShapes;
// The cover's margin round the field: the plot hands the points there too.
constexpr int kCoverMargin = 20;

// The pixels of two values as the mapping's Pixel gives them, the common case (both well within a
// billion pixels) two at a time, with no call and no branch on the edge cases.
inline void PixelsOf(const Tsp_Axis::Map& m, double a, double b, int& pa, int& pb) {
#if defined(__SSE2__)
    const __m128d at = _mm_add_pd(_mm_set1_pd(m.pixel0),
                                  _mm_mul_pd(_mm_sub_pd(_mm_set_pd(b, a), _mm_set1_pd(m.value0)), _mm_set1_pd(m.scale)));
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), at);
    if (_mm_movemask_pd(_mm_cmplt_pd(magnitude, _mm_set1_pd(1e9))) == 3) {
        // (Map::Nearest: the whole number towards zero, one more or less where the rest reaches a half)
        const __m128i whole = _mm_cvttpd_epi32(at);
        const __m128d rest = _mm_sub_pd(at, _mm_cvtepi32_pd(whole));
        const __m128i up = _mm_castpd_si128(_mm_cmpge_pd(rest, _mm_set1_pd(0.5)));
        const __m128i down = _mm_castpd_si128(_mm_cmple_pd(rest, _mm_set1_pd(-0.5)));
        // (the comparisons' lanes, all ones, as the two whole numbers stand)
        const __m128i nearest =
            _mm_add_epi32(_mm_sub_epi32(whole, _mm_shuffle_epi32(up, _MM_SHUFFLE(0, 0, 2, 0))),
                          _mm_shuffle_epi32(down, _MM_SHUFFLE(0, 0, 2, 0)));
        pa = _mm_cvtsi128_si32(nearest);
        pb = _mm_cvtsi128_si32(_mm_shuffle_epi32(nearest, 1));
        return;
    }
#endif
    pa = m.Pixel(a);
    pb = m.Pixel(b);
}

// Each byte of a and b the greater.
[[maybe_unused]] inline uint32_t MostOfBytes(uint32_t a, uint32_t b) {
    uint32_t most = 0;
    for (int k = 0; k < 32; k += 8) most |= std::max((a >> k) & 0xff, (b >> k) & 0xff) << k;
    return most;
}

void Ellipse(QPainter& p, const QRect& b) {
    p.drawEllipse(QRect(b.x(), b.y(), b.width() - 1, b.height() - 1));
}
}  // namespace

bool tErrorBarCover::Begin(const QRect& area) {
    // (what a pass that was not told its end left: its bars alone, the reaches and bits being clear)
    for (std::vector<uint64_t>& band : bands_) band.clear();
    if (++pass_ == 0) pass_ = 1;
    if (area.isEmpty() || area.width() >= 32000 || area.height() >= 32000) return false;
    area_ = area;
    width_ = area.width(), height_ = area.height();
    words_ = (width_ + 63) / 64;
    const size_t pixels = size_t(width_) * size_t(height_);
    if (reaches_.size() < pixels) reaches_.resize(pixels);
    if (covered_.size() < size_t(words_) * size_t(height_)) covered_.resize(size_t(words_) * size_t(height_));
    if (runs_.size() < size_t(width_)) runs_.resize(size_t(width_));
    if (row_.size() < size_t(words_) * 64) row_.resize(size_t(words_) * 64);
    // (the reaches of a band's rows within 128 KB)
    bandShift_ = 0;
    while ((size_t(8) << bandShift_) * size_t(width_) <= 128 * 1024) ++bandShift_;
    const size_t bands = size_t((height_ - 1) >> bandShift_) + 1;
    if (bands_.size() < bands) bands_.resize(bands);
    return true;
}

void tErrorBarCover::Lay(SymbolStamp& stamp) {
    const int h = height_;
    const size_t w = size_t(width_);
    // A few bars against the area's pixels are set each on its own: the sweep costs a few steps for
    // every pixel of the rows the bars cover, a bar as many as its own pixels.
    size_t count = 0;
    for (const std::vector<uint64_t>& band : bands_) count += band.size();
    if (count * 16 < w * size_t(h)) {
        for (std::vector<uint64_t>& band : bands_) {
            for (const uint64_t b : band) {
                const int at = int(uint32_t(b)), x = area_.left() + at % width_, y = area_.top() + at / width_;
                stamp.Line(QPoint(x - (uint8_t(b >> 32) - 1), y), QPoint(x + (uint8_t(b >> 40) - 1), y));
                stamp.Line(QPoint(x, y - (uint8_t(b >> 48) - 1)), QPoint(x, y + (uint8_t(b >> 56) - 1)));
            }
            band.clear();
        }
        return;
    }
    // Each pixel's farthest reach, band by band; the rows the bars cover.
    int first = h, last = -1, farUp = 0, farDown = 0;
    uint32_t* const reaches = reaches_.data();
    for (size_t k = 0; k < bands_.size(); ++k) {
        std::vector<uint64_t>& band = bands_[k];
        if (band.empty()) continue;
        first = std::min(first, int(k << bandShift_));
        last = std::max(last, std::min(h, int((k + 1) << bandShift_)) - 1);
        // (the band's farthest reaches, bytewise)
#if defined(__SSE2__)
        __m128i farthest = _mm_setzero_si128();
        for (const uint64_t b : band) {
            const __m128i bar = _mm_cvtsi32_si128(int(uint32_t(b >> 32)));
            uint32_t& reach = reaches[uint32_t(b)];
            reach = uint32_t(_mm_cvtsi128_si32(_mm_max_epu8(_mm_cvtsi32_si128(int(reach)), bar)));
            farthest = _mm_max_epu8(farthest, bar);
        }
        const uint32_t most = uint32_t(_mm_cvtsi128_si32(farthest));
#else
        uint32_t most = 0;
        for (const uint64_t b : band) {
            uint32_t& reach = reaches[uint32_t(b)];
            reach = MostOfBytes(reach, uint32_t(b >> 32));
            most = MostOfBytes(most, uint32_t(b >> 32));
        }
#endif
        farUp = std::max(farUp, int(uint8_t(most >> 16)));
        farDown = std::max(farDown, int(uint8_t(most >> 24)));
        band.clear();
    }
    if (last < 0) return;
    const int top = std::max(0, first - farUp), bottom = std::min(h - 1, last + farDown);
    uint8_t* const runs = runs_.data();
    uint8_t* const row = row_.data();
    // A reach running on from pixel to pixel: one fewer each step, or a longer one starting there.
    auto step = [](uint8_t run, uint8_t start) { return std::max(uint8_t(run - (run != 0)), start); };
    // The row's pixels as bits, 64 to a word, or-ed into bits.
    const int words = words_;
    auto pack = [row, words](uint64_t* bits) {
        for (int k = 0; k < words; ++k) {
            uint64_t word = 0;
            for (int j = 0; j < 8; ++j) {
                uint64_t eight;  // eight pixels, each byte 0 or 1
                std::memcpy(&eight, row + k * 64 + j * 8, 8);
                word |= (eight * 0x0102040810204080) >> 56 << (8 * j);
            }
            bits[k] |= word;
        }
    };
    // The upward reaches, from the bottom row up.
    std::fill_n(runs, w, uint8_t(0));
    for (int y = bottom; y >= top; --y) {
        const uint32_t* reach = reaches + size_t(y) * w;
        for (size_t x = 0; x < w; ++x) {
            runs[x] = step(runs[x], uint8_t(reach[x] >> 16));
            row[x] = runs[x] != 0;
        }
        pack(covered_.data() + size_t(y) * size_t(words));
    }
    // The downward reaches from the top row down, and each row's own along it; then the row's
    // stretches are set, and the row cleared for the next pass.
    std::fill_n(runs, w, uint8_t(0));
    const int ox = area_.left(), oy = area_.top(), end = words * 64;
    for (int y = top; y <= bottom; ++y) {
        uint32_t* const reach = reaches + size_t(y) * w;
        for (size_t x = 0; x < w; ++x) {
            runs[x] = step(runs[x], uint8_t(reach[x] >> 24));
            row[x] = runs[x] != 0;
        }
        uint8_t along = 0;
        for (size_t x = 0; x < w; ++x) {
            along = step(along, uint8_t(reach[x] >> 8));
            row[x] |= along != 0;
        }
        along = 0;
        for (size_t x = w; x-- > 0;) {
            along = step(along, uint8_t(reach[x]));
            row[x] |= along != 0;
        }
        std::fill_n(reach, w, uint32_t(0));
        uint64_t* bits = covered_.data() + size_t(y) * size_t(words);
        pack(bits);
        // (bits past the area's columns are clear)
        auto next = [&](int from, uint64_t flip) {
            int k = from >> 6;
            if (k >= words) return end;
            uint64_t m = (bits[k] ^ flip) & (~uint64_t(0) << (from & 63));
            while (m == 0) {
                if (++k >= words) return end;
                m = bits[k] ^ flip;
            }
            return k * 64 + std::countr_zero(m);
        };
        for (int a = next(0, 0); a < end;) {
            const int b = next(a, ~uint64_t(0));
            stamp.Line(QPoint(ox + a, oy + y), QPoint(ox + b - 1, oy + y));
            a = next(b, 0);
        }
        std::fill_n(bits, words, uint64_t(0));
    }
}

tErrorBarPass::tErrorBarPass(TfmProcess::tPointErrors* errors, Tsp_XYDataSeries* series, TCanvas& canvas,
                             tErrorBarCover* cover, bool ends)
    : series_(series),
      errors_(errors),
      painter_(&canvas.Painter()),
      stamp_(canvas.Stamp()),
      bars_(series->Plot() != nullptr),
      ends_(ends) {
    auto* line = qobject_cast<Tsp_XYLine*>(series);
    width_ = line ? line->PointAttr().Width : 5;
    height_ = line ? line->PointAttr().Height : 5;
    // The canvas's ellipse and lines, drawn with its pen and brush on its painter: a point draws no
    // text, and the canvas would set its font again for each of a million points. On an image whose
    // pixels can be set directly, the canvas's stamp sets them, all the pass's points gathered.
    if (stamp_) {
        stamp_->Gather();
    } else {
        painter_->setPen(canvas.Pen);
        painter_->setBrush(canvas.Brush);
    }
    if (!bars_) return;
    const QRect field = series->Plot()->FieldRect();
    x_ = series->XAxis()->Mapping(field);
    y_ = series->YAxis()->Mapping(field);
    // The stamp draws with the painter's pen and brush: one colour where the brush is the pen's or none,
    // and a thin pen (the stamp's lines are a pixel wide).
    const QPen pen = painter_->pen();
    const QBrush brush = painter_->brush();
    const bool oneColour = pen.style() == Qt::SolidLine && pen.widthF() <= 1 &&
                           (brush.style() == Qt::NoBrush ||
                            (brush.style() == Qt::SolidPattern && brush.color().rgba() == pen.color().rgba()));
    if (cover && ends && stamp_ && oneColour &&
        cover->Begin(field.adjusted(-kCoverMargin, -kCoverMargin, kCoverMargin, kCoverMargin))) {
        cover_ = cover;
        pass_ = cover->Pass();
    }
}

std::pair<double, double> tErrorBarPass::BarOf(const tCustomPoint& p) {
    // Of equal points the last one's bars are drawn for all.
    if (!errors_ || p.stored < 0 || p.stored >= series_->Count()) return {0, 0};
    if (!followed_) {
        errors_->Follow(*series_);
        followed_ = true;
        // (equal points are drawn alike: of those on one pixel the pass hands the first alone)
        const std::vector<int>& pairs = errors_->DrawnPairs();
        series_->CustomPointKinds = {pairs.data(), int64_t(pairs.size()), int(errors_->Stored.size())};
    }
    const auto* pair = errors_->DrawnFound(p.stored);
    return pair ? *pair : std::pair<double, double>{0, 0};
}

tErrorBarPass::tEnds tErrorBarPass::Ends(const tCustomPoint& p) {
    // An error is the bar's whole length: half of it on either side of the point.
    const std::pair<double, double> bar = BarOf(p);
    const QPoint at = p.pixel;
    return {QPoint(x_.Pixel(p.x - bar.first / 2), at.y()), QPoint(x_.Pixel(p.x + bar.first / 2), at.y()),
            QPoint(at.x(), y_.Pixel(p.y - bar.second / 2)), QPoint(at.x(), y_.Pixel(p.y + bar.second / 2))};
}

void tErrorBarPass::Symbol(QPoint at) {
    const QRect box(at.x() - width_ / 2, at.y() - height_ / 2, width_, height_);
    if (stamp_)
        stamp_->Symbol(kErrorBarSymbol, box, Ellipse);
    else
        Ellipse(*painter_, box);
}

void tErrorBarPass::Bars(const tEnds& e) {
    if (stamp_) {
        stamp_->Line(e.left, e.right);
        stamp_->Line(e.top, e.bottom);
    } else {
        painter_->drawLine(e.left, e.right);
        painter_->drawLine(e.top, e.bottom);
    }
}

void tErrorBarPass::operator()(const tCustomPoint* points, int count) {
    if (!points) return End();
    // (a pass that began since has taken the cover)
    if (cover_ && cover_->Pass() != pass_) cover_ = nullptr;
    const tCustomPoint* const end = points + count;
    if (!bars_) {
        // (the symbol alone, the same for every point on the pixel)
        for (const tCustomPoint* p = points; p != end; ++p)
            if (!p->again) Symbol(p->pixel);
        return;
    }
    // The equal points are found when the first point with a place in the store is drawn (the legend's
    // sample needs none); what the block's points share is held in locals over the loop.
    const int64_t stores = series_->Count();
    if (!followed_ && errors_)
        for (const tCustomPoint* p = points; p != end; ++p)
            if (uint64_t(p->stored) < uint64_t(stores)) {
                BarOf(*p);
                break;
            }
    const int* const pairs = followed_ ? errors_->DrawnPairs().data() : nullptr;
    const uint64_t pairCount = followed_ ? errors_->DrawnPairs().size() : 0;
    const auto* const stored = followed_ ? errors_->Stored.data() : nullptr;
    const uint64_t storedCount = followed_ ? errors_->Stored.size() : 0;
    const Tsp_Axis::Map x = x_, y = y_;
    tErrorBarCover* const cover = cover_;
    for (const tCustomPoint* p = points; p != end; ++p) {
        // The symbol once a pixel: every point on it draws the same.
        if (!p->again) Symbol(p->pixel);
        // (as BarOf gives it)
        double ex = 0, ey = 0;
        if (uint64_t(p->stored) < uint64_t(stores) && uint64_t(p->stored) < pairCount) {
            const int pair = pairs[p->stored];
            if (uint64_t(unsigned(pair)) < storedCount) ex = stored[pair].first, ey = stored[pair].second;
        }
        // An error is the bar's whole length: half of it on either side of the point.
        int left, right, top, bottom;
        PixelsOf(x, p->x - ex / 2, p->x + ex / 2, left, right);
        PixelsOf(y, p->y - ey / 2, p->y + ey / 2, top, bottom);
        if (cover && cover->Add(p->pixel, left, right, top, bottom)) continue;
        if (p->again && ends_ && !cover) {
            again_.push_back(*p);
            continue;
        }
        Bars({QPoint(left, p->pixel.y()), QPoint(right, p->pixel.y()), QPoint(p->pixel.x(), top),
              QPoint(p->pixel.x(), bottom)});
    }
}

void tErrorBarPass::End() {
    if (cover_ && cover_->Pass() == pass_) cover_->Lay(*stamp_);
    cover_ = nullptr;
    // The bars of the points handed again, over what the points drawn first on their pixels drew.
    for (const tCustomPoint& p : again_) Bars(Ends(p));
    again_.clear();
}

void TfmProcess::Points0DrawCustomPoint(int j, Tsp_XYDataSeries* series, TCanvas& canvas, QPoint at, double x,
                                        double y, int64_t stored) {
    const auto found = PointErrors.find(j);
    tErrorBarPass pass(found != PointErrors.end() ? &found->second : nullptr, series, canvas, nullptr, false);
    const tCustomPoint point{at, x, y, stored};
    pass(&point, 1);
}

Tsp_XYDataSeries::tCustomPointDraw TfmProcess::ErrorBarPoints(int j, Tsp_XYDataSeries* series,
                                                              TCanvas& canvas) {
    const auto found = PointErrors.find(j);
    if (!ErrorBarCover) ErrorBarCover = std::make_shared<tErrorBarCover>();
    // Only a pass whose points reach out is told its end.
    return tErrorBarPass(found != PointErrors.end() ? &found->second : nullptr, series, canvas,
                         ErrorBarCover.get(), series->CustomPointsReachOut);
}
