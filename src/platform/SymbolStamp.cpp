#include "SymbolStamp.h"

#include <QPainter>
#include <algorithm>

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

void SymbolStamp::Make(int shape, QSize size, const tDraw& draw) {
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

void SymbolStamp::Line(QPoint a, QPoint b) {
    if (!thin_pen_ || (a.x() != b.x() && a.y() != b.y())) {
        painter_->drawLine(a, b);
        return;
    }
    if (a.y() == b.y()) {
        const int y = a.y();
        if (y < clip_.top() || y > clip_.bottom()) return;
        const int from = std::max(std::min(a.x(), b.x()), clip_.left());
        const int to = std::min(std::max(a.x(), b.x()), clip_.right());
        auto* row = reinterpret_cast<quint32*>(bits_ + qsizetype(y) * stride_);
        for (int x = from; x <= to; ++x) row[x] = pen_;
    } else {
        const int x = a.x();
        if (x < clip_.left() || x > clip_.right()) return;
        const int from = std::max(std::min(a.y(), b.y()), clip_.top());
        const int to = std::min(std::max(a.y(), b.y()), clip_.bottom());
        uchar* at = bits_ + qsizetype(from) * stride_ + qsizetype(x) * 4;
        for (int y = from; y <= to; ++y, at += stride_) *reinterpret_cast<quint32*>(at) = pen_;
    }
}
