#include "SymbolStamp.h"

#include <QPainter>
#include <algorithm>
#include <bit>

#include "WideLineRaster.h"

std::optional<SymbolStamp> SymbolStamp::For(QPainter& painter) {
    if (!painter.isActive()) return std::nullopt;
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    const bool penOk =
        pen.style() == Qt::NoPen || (pen.style() == Qt::SolidLine &&
                                     pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255);
    const bool brushOk =
        brush.style() == Qt::NoBrush ||
        (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255 && brush.transform().isIdentity());
    if (!penOk || !brushOk) return std::nullopt;
    QRect clip;
    QImage* image = WideLineRaster::ImageUnder(painter, clip);
    if (!image) return std::nullopt;
    SymbolStamp s;
    s.painter_ = &painter;
    s.bits_ = image->bits();
    s.stride_ = image->bytesPerLine();
    s.clip_ = clip;
    // An opaque colour has the same bits premultiplied or not; an image without alpha keeps 0xff there.
    s.pen_ = pen.color().rgba();
    s.thin_pen_ = pen.style() == Qt::SolidLine && pen.widthF() <= 1;
    return s;
}

// A gathering's parts, kept for the thread's next one: fresh ones would cost the first touch of their
// pages in every pass.
struct SymbolStamp::tGathering {
    struct tPixel {
        quint16 x, y;
        quint32 colour;
    };
    const SymbolStamp* owner = nullptr;
    std::vector<tOp> ops;
    std::vector<tPixel> edge;         // the pixels of the symbols at the clip's edge, each one's together
    std::vector<quint32> edgeCounts;  // how many each of those symbols has
    std::vector<quint32> saved;       // the pixels under a symbol at the edge while the painter draws it
    std::vector<quint64> written;     // a bit for each pixel of the clip, set once the pixel is
};

SymbolStamp::tGathering& SymbolStamp::Gathering() {
    thread_local tGathering gathering;
    return gathering;
}

SymbolStamp::~SymbolStamp() {
    tGathering& g = Gathering();
    if (g.owner == this) g.owner = nullptr;
}

void SymbolStamp::Gather() {
    tGathering& g = Gathering();
    if (ops_ || gathered_ || g.owner || clip_.isEmpty() || clip_.width() > kGatheredSide ||
        clip_.height() > kGatheredSide)
        return;
    gathered_ = true;
    g.owner = this;
    g.ops.clear();
    g.edge.clear();
    g.edgeCounts.clear();
    ops_ = &g.ops;
}

void SymbolStamp::ClearForEdge(const QRect& inside) {
    // The pixels under it clear: the painter's are opaque, so those it sets are those it makes opaque.
    tGathering& g = Gathering();
    g.saved.resize(size_t(inside.width()) * size_t(inside.height()));
    quint32* saved = g.saved.data();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(bits_ + qsizetype(y) * stride_);
        for (int x = inside.left(); x <= inside.right(); ++x) {
            *saved++ = row[x];
            row[x] = 0;
        }
    }
}

bool SymbolStamp::TakeEdge(const QRect& inside) {
    tGathering& g = Gathering();
    const size_t had = g.edge.size();
    bool blended = false;
    const quint32* saved = g.saved.data();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        auto* row = reinterpret_cast<quint32*>(bits_ + qsizetype(y) * stride_);
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const quint32 pixel = row[x];
            const quint32 alpha = pixel >> 24;
            if (alpha == 255)
                g.edge.push_back({quint16(x - clip_.x()), quint16(y - clip_.y()), pixel});
            else if (alpha != 0)
                blended = true;
            row[x] = *saved++;
        }
    }
    if (blended) {  // (then the painter draws it on what is there)
        g.edge.resize(had);
        return false;
    }
    g.edgeCounts.push_back(quint32(g.edge.size() - had));
    ops_->push_back({kEdgeOp, 0, 0, 0});
    return true;
}

namespace {
// Sets the pixels of a run along a row, from `from` on, that are not written yet, colour(k) the k-th
// pixel's, and marks the run written: 64 pixels a word of the row's bits.
template <class Colour>
void LayRun(quint64* written, quint32* row, int from, int count, Colour colour) {
    const int end = from + count;
    for (int x = from; x < end;) {
        const int word = x >> 6, first = x & 63;
        const int n = std::min(64 - first, end - x);
        const quint64 mask = (n == 64 ? ~quint64(0) : (quint64(1) << n) - 1) << first;
        quint64 free = mask & ~written[word];
        written[word] |= mask;
        while (free) {
            const int at = (word << 6) + std::countr_zero(free);
            free &= free - 1;
            row[at] = colour(at - from);
        }
        x += n;
    }
}
}  // namespace

void SymbolStamp::Finish() {
    if (!ops_) return;
    tGathering& g = Gathering();
    const std::vector<tOp>& ops = *ops_;
    ops_ = nullptr;
    if (g.owner == this) g.owner = nullptr;
    const size_t words = size_t(clip_.width() + 63) / 64;
    g.written.assign(words * size_t(clip_.height()), 0);
    quint64* written = g.written.data();
    uchar* origin = bits_ + qsizetype(clip_.y()) * stride_ + qsizetype(clip_.x()) * 4;
    auto row = [origin, stride = stride_](int y) {
        return reinterpret_cast<quint32*>(origin + qsizetype(y) * stride);
    };
    const quint32 pen = pen_;
    size_t edge = g.edge.size(), edgeSymbols = g.edgeCounts.size();
    for (size_t i = ops.size(); i-- > 0;) {
        const tOp op = ops[i];
        switch (op.kind) {
            case kSymbolOp:
                for (const tRun& run : runs_) {
                    const quint32* from = colours_.data() + run.first;
                    LayRun(written + size_t(op.b + run.dy) * words, row(op.b + run.dy), op.a + run.dx,
                           run.count, [from](int k) { return from[k]; });
                }
                break;
            case kLevelOp:
                LayRun(written + size_t(op.a) * words, row(op.a), op.b, op.c - op.b + 1,
                       [pen](int) { return pen; });
                break;
            case kUprightOp: {
                const quint64 bit = quint64(1) << (op.a & 63);
                quint64* word = written + size_t(op.b) * words + op.a / 64;
                uchar* at = origin + qsizetype(op.b) * stride_ + qsizetype(op.a) * 4;
                for (int y = op.b; y <= op.c; ++y, word += words, at += stride_) {
                    if (*word & bit) continue;
                    *word |= bit;
                    *reinterpret_cast<quint32*>(at) = pen;
                }
                break;
            }
            case kEdgeOp: {
                const size_t n = g.edgeCounts[--edgeSymbols];
                edge -= n;
                for (size_t k = edge; k < edge + n; ++k) {
                    const tGathering::tPixel& p = g.edge[k];
                    quint64& word = written[size_t(p.y) * words + p.x / 64];
                    const quint64 bit = quint64(1) << (p.x & 63);
                    if (word & bit) continue;
                    word |= bit;
                    row(p.y)[p.x] = p.colour;
                }
                break;
            }
        }
    }
}

void SymbolStamp::Make(int shape, QSize size, const tDraw& draw) {
    // (the symbols gathered are set with the drawing they were gathered with)
    if (ops_ && !ops_->empty()) Finish();
    shape_ = shape;
    size_ = size;
    runs_.clear();
    colours_.clear();
    // The drawing on a clear image, its box inside the margin and one pixel more all round: a pixel set
    // there means the drawing reaches beyond the margin, and it is left to the painter.
    const QSize whole = size + QSize(2 * kMargin + 2, 2 * kMargin + 2);
    usable_ = size.width() > 0 && size.height() > 0 && size.width() < 4096 && size.height() < 4096;
    if (!usable_) return;
    if (scratch_.size() != whole) scratch_ = QImage(whole, QImage::Format_ARGB32_Premultiplied);
    scratch_.fill(Qt::transparent);
    {
        QPainter p(&scratch_);
        p.setPen(painter_->pen());
        p.setBrush(painter_->brush());
        p.setFont(painter_->font());
        draw(p, QRect(QPoint(kMargin + 1, kMargin + 1), size));
    }
    for (int y = 0; y < whole.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(scratch_.constScanLine(y));
        const bool rim = y == 0 || y == whole.height() - 1;
        for (int x = 0; x < whole.width(); ++x) {
            const quint32 pixel = row[x];
            const quint32 alpha = pixel >> 24;
            if (alpha == 0) continue;
            // a pixel beyond the margin, or one blended (the painter would blend it with what is there)
            if (alpha != 255 || rim || x == 0 || x == whole.width() - 1) {
                usable_ = false;
                runs_.clear();
                colours_.clear();
                return;
            }
            if (!runs_.empty() && runs_.back().dy == y - 1 && runs_.back().dx + runs_.back().count == x - 1)
                ++runs_.back().count;
            else
                runs_.push_back({y - 1, x - 1, 1, colours_.size()});
            colours_.push_back(pixel);
        }
    }
}

void SymbolStamp::Set(QPoint topLeft) {
    for (const tRun& run : runs_) {
        auto* row = reinterpret_cast<quint32*>(bits_ + qsizetype(topLeft.y() + run.dy) * stride_);
        quint32* to = row + topLeft.x() + run.dx;
        const quint32* from = colours_.data() + run.first;
        for (int k = 0; k < run.count; ++k) to[k] = from[k];
    }
}

void SymbolStamp::PaintLine(QPoint a, QPoint b) {
    Finish();
    painter_->drawLine(a, b);
}

void SymbolStamp::SetLevel(int y, int from, int to) {
    auto* row = reinterpret_cast<quint32*>(bits_ + qsizetype(y) * stride_);
    for (int x = from; x <= to; ++x) row[x] = pen_;
}

void SymbolStamp::SetUpright(int x, int from, int to) {
    uchar* at = bits_ + qsizetype(from) * stride_ + qsizetype(x) * 4;
    for (int y = from; y <= to; ++y, at += stride_) *reinterpret_cast<quint32*>(at) = pen_;
}
