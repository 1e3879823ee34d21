#include "TextRunCache.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr qsizetype kMaxTexts = 4096;

// The kept glyphs serve painting into pixels. A device that keeps texts as texts (a printer, a PDF
// file, a recording of the painting) is given the text itself, as drawText gives it: glyphs alone
// would reach it without their characters.
bool OnPixels(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}
constexpr qsizetype kMaxMeasured = 64;  // a layout keeps its shaping: several times a text's glyphs
}  // namespace

TextRunCache::TextRunCache() : TextRunCache(int(kMaxTexts)) {}
TextRunCache::TextRunCache(int maxTexts) : maxTexts_(std::max(1, maxTexts)) {}
TextRunCache::~TextRunCache() = default;

void TextRunCache::Take(const QPainter& painter) {
    // The layouts take the painter's font, which is the widget's font made for the device drawn on, as
    // drawText lays a text out; their glyphs then go where drawText puts them.
    // Fonts compare equal whatever the resolution they were made for.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (font_ != painter.font() || dpi_ != dpi) {
        Clear();
        font_ = painter.font();
        dpi_ = dpi;
    }
}

QHash<QString, TextRunCache::Runs>::const_iterator TextRunCache::LayOut(const QString& text) {
    if (texts_.size() >= maxTexts_) texts_.clear();
    // A text measured first is drawn from the layout that gave its width: it is shaped once.
    std::shared_ptr<QTextLayout> layout;
    QTextLine line;
    if (const auto m = measured_.constFind(text); m != measured_.constEnd()) {
        layout = *m;
        measured_.erase(m);
        line = layout->lineAt(0);
    } else {
        layout = std::make_shared<QTextLayout>(text, font_);
        // The shaping kept for the glyphs read below (the layout would otherwise shape the text again).
        layout->setCacheEnabled(true);
        layout->beginLayout();
        line = layout->createLine();
        layout->endLayout();
    }
    Runs runs{layout->glyphRuns()};
    if (line.isValid()) {
        runs.ascent = line.ascent();
        runs.advance = line.horizontalAdvance();
        runs.height = line.ascent() + line.descent();
    }
    return texts_.insert(text, std::move(runs));
}

void TextRunCache::DrawRightInBox(QPainter& painter, const QRect& box, const QString& text) {
    if (text.isEmpty()) return;
    if (!OnPixels(painter)) {
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
        return;
    }
    Take(painter);
    auto it = texts_.constFind(text);
    if (it == texts_.constEnd()) it = LayOut(text);
    // Where drawText puts a line aligned so, and what it clips.
    const QPointF at(box.x() + box.width() - it->advance, box.y() + (box.height() - it->height) / 2);
    const bool clip = !QRectF(box).contains(QRectF(at, QSizeF(it->advance, it->height)));
    if (clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    for (const QGlyphRun& run : it->glyphs) painter.drawGlyphRun(at, run);
    if (clip) painter.restore();
}

void TextRunCache::Draw(QPainter& painter, int x, int y, const QString& text) {
    if (!OnPixels(painter)) {
        painter.drawText(x, y, text);
        return;
    }
    Take(painter);
    auto it = texts_.constFind(text);
    if (it == texts_.constEnd()) {
        // A text drawn once (the labels of a range that moves on) is drawn as it comes: laying it out
        // for the cache costs more than drawing it. Its second time it is laid out and kept.
        if (seen_.size() >= maxTexts_) seen_.clear();
        if (!seen_.contains(text)) {
            seen_.insert(text);
            if (const auto m = measured_.constFind(text); m != measured_.constEnd()) {
                const std::shared_ptr<QTextLayout> layout = *m;
                measured_.erase(m);
                const QTextLine line = layout->lineAt(0);
                line.draw(&painter, QPointF(x, y - line.ascent()));
            } else {
                painter.drawText(x, y, text);
            }
            return;
        }
        it = LayOut(text);
    }
    for (const QGlyphRun& run : it->glyphs) painter.drawGlyphRun(QPointF(x, y - it->ascent), run);
}

bool TextRunCache::LaysOutIn(const QFont& font, const QFontMetrics& fm) const {
    return dpi_ > 0 && dpi_ == std::lround(fm.fontDpi()) && font_ == font;
}

int TextRunCache::Width(const QFont& font, const QFontMetrics& fm, const QString& text) {
    if (text.isEmpty()) return 0;
    if (!LaysOutIn(font, fm)) {
        // before the first drawing, or metrics of another resolution
        if (metricFont_ != font) {
            metricWidths_.clear();
            metricFont_ = font;
        }
        if (auto it = metricWidths_.constFind(text); it != metricWidths_.constEnd()) return *it;
        if (metricWidths_.size() >= maxTexts_) metricWidths_.clear();
        const int width = fm.horizontalAdvance(text);
        metricWidths_.insert(text, width);
        return width;
    }
    if (auto it = widths_.constFind(text); it != widths_.constEnd()) return *it;
    // Laid out as QFontMetrics shapes a text; its line's advance is what QFontMetrics sums, rounded as
    // it rounds. The layout keeps its shaping for the text's first drawing.
    auto layout = std::make_shared<QTextLayout>(text, font_);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    const QTextLine line = layout->createLine();
    layout->endLayout();
    const int width = line.isValid() ? qRound(line.horizontalAdvance()) : 0;
    if (widths_.size() >= maxTexts_) widths_.clear();
    widths_.insert(text, width);
    if (line.isValid() && !seen_.contains(text) && !texts_.contains(text)) {
        if (measured_.size() >= kMaxMeasured) measured_.clear();
        measured_.insert(text, std::move(layout));
    }
    return width;
}

void TextRunCache::Clear() {
    texts_.clear();
    seen_.clear();
    widths_.clear();
    metricWidths_.clear();
    measured_.clear();
}
