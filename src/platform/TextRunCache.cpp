#include "TextRunCache.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

void TextRunCache::Draw(QPainter& painter, int x, int y, const QString& text) {
    // The layout takes the painter's font, which is the widget's font made for the device drawn on, as
    // drawText lays a text out; its glyphs then go where drawText puts them.
    // Fonts compare equal whatever the resolution they were made for.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    if (font_ != painter.font() || dpi_ != dpi) {
        texts_.clear();
        seen_.clear();
        font_ = painter.font();
        dpi_ = dpi;
    }
    auto it = texts_.constFind(text);
    if (it == texts_.constEnd()) {
        // A text drawn once (the labels of a range that moves on) is drawn as it comes: laying it out
        // for the cache costs more than drawing it. Its second time it is laid out and kept.
        if (seen_.size() >= 4096) seen_.clear();
        if (!seen_.contains(text)) {
            seen_.insert(text);
            painter.drawText(x, y, text);
            return;
        }
        if (texts_.size() >= 4096) texts_.clear();
        QTextLayout layout(text, font_);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        it = texts_.insert(text, Runs{layout.glyphRuns(), line.isValid() ? line.ascent() : 0});
    }
    for (const QGlyphRun& run : it->glyphs) painter.drawGlyphRun(QPointF(x, y - it->ascent), run);
}

void TextRunCache::Clear() {
    texts_.clear();
    seen_.clear();
}
