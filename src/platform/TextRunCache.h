#pragma once
// Texts drawn again and again in one font (a plot's axis labels): each is laid out into glyphs once,
// the second time it is drawn, and then drawn from them, giving the pixels QPainter::drawText gives. At most 4096 texts are kept;
// a painter with another font, or a device of another resolution, starts the cache anew.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class QPainter;

class TextRunCache {
public:
    // As painter.drawText(x, y, text): the text's baseline starts at (x, y), in the painter's font
    // and pen.
    void Draw(QPainter& painter, int x, int y, const QString& text);
    void Clear();
    int Size() const { return static_cast<int>(texts_.size()); }

private:
    struct Runs {
        QList<QGlyphRun> glyphs;
        qreal ascent = 0;  // from the layout's top to the baseline
    };
    QHash<QString, Runs> texts_;
    QSet<QString> seen_;  // drawn once, not laid out yet
    QFont font_;
    int dpi_ = 0;  // the resolution font_ was made for
};
