#include "TextRunCache.h"

#include <QFontMetrics>
#include <QMutex>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "WideLineRaster.h"

namespace {
constexpr qsizetype kMaxTexts = 4096;
constexpr qsizetype kMaxKept = 64;  // numbers' pixels kept: a kilobyte or two each
// Glyphs' pixels kept (a few hundred bytes each): the characters of numbers at the quarters of a
// pixel they stand at, for a few pens and backgrounds.
constexpr size_t kMaxGlyphs = 512;
constexpr size_t kMaxGlyphColours = 8;

// The kept glyphs serve painting into pixels. A device that keeps texts as texts (a printer, a PDF
// file, a recording of the painting) is given the text itself, as drawText gives it: glyphs alone
// would reach it without their characters.
bool OnPixels(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}
constexpr qsizetype kMaxMeasured = 64;  // a layout keeps its shaping: several times a text's glyphs

// Draws runs at `at`, clipped to box where clip says.
void DrawClipped(QPainter& painter, const QPointF& at, const QList<QGlyphRun>& runs, const QRect& box,
                 bool clip) {
    if (clip) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    for (const QGlyphRun& run : runs) painter.drawGlyphRun(at, run);
    if (clip) painter.restore();
}

// The characters a number is written with.
const QString kNumberCharacters = QStringLiteral("0123456789-+.,E");

// A text in which every n characters of the alphabet in a row stand somewhere (a de Bruijn sequence,
// its start repeated at its end so that no row wraps round).
QString EveryRow(const QString& alphabet, int n) {
    const int k = int(alphabet.size());
    std::vector<int> sequence, word(n + 1, 0);
    std::function<void(int, int)> extend = [&](int t, int p) {
        if (t > n) {
            if (n % p == 0)
                for (int j = 1; j <= p; ++j) sequence.push_back(word[j]);
            return;
        }
        word[t] = word[t - p];
        extend(t + 1, p);
        for (int j = word[t - p] + 1; j < k; ++j) {
            word[t] = j;
            extend(t + 1, t);
        }
    };
    extend(1, 1);
    QString text;
    for (int i : sequence) text += alphabet[i];
    return text + text.left(n - 1);
}
}  // namespace

void TextRunCache::CheckNumbers() {
    // The check lays out a text of thousands of characters: its result serves every cache drawing in
    // the same font at the same resolution (every grid's cells, every footer).
    static QMutex mutex;
    static QHash<QString, Numbers> checked;
    // (the font's description, with what it leaves out that moves glyphs: hinting and fallbacks)
    const QString key = font_.key() + u'|' + font_.families().join(u',') + u'|' +
                        QString::number(int(font_.hintingPreference())) + u'@' + QString::number(dpi_);
    {
        const QMutexLocker lock(&mutex);
        if (const auto it = checked.constFind(key); it != checked.constEnd()) {
            numbers_ = *it;
            return;
        }
    }
    LayOutNumbers();
    const QMutexLocker lock(&mutex);
    if (checked.size() >= 64) checked.clear();
    checked.insert(key, numbers_);
}

void TextRunCache::LayOutNumbers() {
    numbers_ = Numbers{};
    numbers_.checked = true;
    static const QString text = EveryRow(kNumberCharacters, 3);
    QTextLayout layout(text, font_);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1) return;
    const QList<quint32> glyphs = runs[0].glyphIndexes();
    const QList<QPointF> at = runs[0].positions();
    const qsizetype n = text.size();
    if (glyphs.size() != n || at.size() != n) return;
    Numbers& d = numbers_;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const qreal advance = (i + 1 < n ? at[i + 1].x() : at[0].x() + line.horizontalAdvance()) - at[i].x();
        if (at[i].y() != at[0].y()) return;
        if (!d.known[c]) {
            d.known[c] = true;
            d.glyph[c] = glyphs[i];
            d.advance[c] = advance;
        } else if (d.glyph[c] != glyphs[i] || d.advance[c] != advance) {
            return;
        }
    }
    d.run = runs[0];
    d.font = d.run.rawFont();
    d.first = at[0];
    d.ascent = line.ascent();
    d.height = line.ascent() + line.descent();
    d.usable = true;
}

bool TextRunCache::IsNumber(const QString& text) {
    if (!numbers_.checked) CheckNumbers();
    if (!numbers_.usable || text.isEmpty()) return false;
    for (const QChar ch : text)
        if (ch.unicode() >= 128 || !numbers_.known[ch.unicode()]) return false;
    return true;
}

qreal TextRunCache::NumberAdvance(const QString& text) const {
    // Advances are whole 64ths of a pixel, as the layout sums them: the sum is exact.
    qreal advance = 0;
    for (const QChar ch : text) advance += numbers_.advance[ch.unicode()];
    return advance;
}

template <class Glyphs, class Places>
qreal TextRunCache::LayNumber(const QString& text, Glyphs& glyphs, Places& places) const {
    glyphs.reserve(text.size());
    places.reserve(text.size());
    qreal x = numbers_.first.x();
    for (const QChar ch : text) {
        glyphs.append(numbers_.glyph[ch.unicode()]);
        places.append(QPointF(x, numbers_.first.y()));
        x += numbers_.advance[ch.unicode()];
    }
    return x - numbers_.first.x();
}

TextRunCache::Runs TextRunCache::NumberRuns(const QString& text) const {
    QList<quint32> glyphs;
    QList<QPointF> at;
    const qreal advance = LayNumber(text, glyphs, at);
    QGlyphRun run = numbers_.run;
    run.setGlyphIndexes(glyphs);
    run.setPositions(at);
    run.setBoundingRect(QRectF(numbers_.first.x(), 0, advance, numbers_.height));
    Runs runs{{run}};
    runs.ascent = numbers_.ascent;
    runs.advance = advance;
    runs.height = numbers_.height;
    return runs;
}

namespace PlainPixels {

QImage* ImageUnder(QPainter& painter, QRect& area) {
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return nullptr;
    QImage* image = WideLineRaster::ImageUnder(painter, area);
    return image && image->format() == QImage::Format_RGB32 ? image : nullptr;
}

bool Shows(const QImage& image, const QRect& r, quint32 plain) {
    const uchar* const bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(bits + y * stride);
        // a row is read whole, without a branch per pixel
        quint32 other = 0;
        for (int x = r.left(); x <= r.right(); ++x) other |= row[x] ^ plain;
        if (other != 0) return false;
    }
    return true;
}

std::vector<quint32> Take(const QImage& image, const QRect& r) {
    std::vector<quint32> pixels(size_t(r.width()) * size_t(r.height()));
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(pixels.data() + qsizetype(y - r.top()) * r.width(),
                    reinterpret_cast<const quint32*>(image.constScanLine(y)) + r.left(),
                    size_t(r.width()) * sizeof(quint32));
    return pixels;
}

void Put(QImage& image, const QRect& from, const std::vector<quint32>& pixels, const QRect& part) {
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::memcpy(reinterpret_cast<quint32*>(image.scanLine(y)) + part.left(),
                    pixels.data() + qsizetype(y - from.top()) * from.width() + (part.left() - from.left()),
                    size_t(part.width()) * sizeof(quint32));
}

}  // namespace PlainPixels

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
    if (IsNumber(text)) {
        DrawNumberIn(painter, box, Qt::AlignRight, text);
        return;
    }
    auto it = texts_.constFind(text);
    if (it == texts_.constEnd()) it = LayOut(text);
    DrawInBox(painter, box, Qt::AlignRight, *it);
}

bool TextRunCache::DrawNumberInBox(QPainter& painter, const QFontMetrics& fm, const QRect& box,
                                   Qt::Alignment horizontal, const QString& text, const QRect& filled,
                                   QRgb filledColour) {
    if (!OnPixels(painter)) return false;
    Take(painter);
    if (!LaysOutIn(painter.font(), fm) || !IsNumber(text) || NumberAdvance(text) > box.width()) return false;
    // (an opaque colour's pixel, on either of the images glyphs are set on)
    if (qAlpha(filledColour) == 255) {
        filled_ = filled;
        filledPixel_ = filledColour;
    }
    DrawNumberIn(painter, box, horizontal & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft, text);
    filled_ = QRect();
    return true;
}

QPointF TextRunCache::InBox(const QRect& box, Qt::Alignment horizontal, qreal advance, qreal height,
                            bool& clip) {
    // Where drawText puts a line aligned so, and what it clips.
    const qreal x = horizontal == Qt::AlignRight ? box.x() + box.width() - advance : box.x();
    const QPointF at(x, box.y() + (box.height() - height) / 2);
    clip = !QRectF(box).contains(QRectF(at, QSizeF(advance, height)));
    return at;
}

void TextRunCache::DrawNumberIn(QPainter& painter, const QRect& box, Qt::Alignment horizontal,
                                const QString& text) {
    // (laid together on the stack: a number set from its kept glyphs needs no run)
    QVarLengthArray<quint32, 32> glyphs;
    QVarLengthArray<QPointF, 32> places;
    const qreal advance = LayNumber(text, glyphs, places);
    bool clip = false;
    const QPointF at = InBox(box, horizontal, advance, numbers_.height, clip);
    if (!DrawKept(painter, at, numbers_.run, glyphs.constData(), places.constData(), glyphs.size(), box,
                  clip))
        DrawClipped(painter, at, NumberRuns(text).glyphs, box, clip);
}

void TextRunCache::DrawInBox(QPainter& painter, const QRect& box, Qt::Alignment horizontal,
                             const Runs& runs) {
    bool clip = false;
    const QPointF at = InBox(box, horizontal, runs.advance, runs.height, clip);
    if (runs.glyphs.size() == 1) {
        const QGlyphRun& run = runs.glyphs.first();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        if (glyphs.size() == places.size() &&
            DrawKept(painter, at, run, glyphs.constData(), places.constData(), glyphs.size(), box, clip))
            return;
    }
    DrawClipped(painter, at, runs.glyphs, box, clip);
}

bool TextRunCache::DrawKept(QPainter& painter, const QPointF& at, const QGlyphRun& run,
                            const quint32* indexes, const QPointF* places, qsizetype n, const QRect& box,
                            bool clip) {
    const QPen& pen = painter.pen();
    if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.testRenderHint(QPainter::VerticalSubpixelPositioning) || run.overline() || run.underline() ||
        run.strikeOut())
        return false;
    // (glyphs are kept for the font numbers are laid in: another font's glyph of the same index differs)
    if (!numbers_.usable || run.rawFont() != numbers_.font) return false;
    QPoint offset;
    QRect area;
    QRegion region;
    QImage* image = WideLineRaster::ImageBehind(painter, offset, area, region);
    // (an opaque window's image under X has pixels of alpha 255, premultiplied)
    if (!image ||
        (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied))
        return false;
    if (n == 0) return false;
    // Kept glyphs serve the device, hints and pixels they were drawn for: a widget's glyphs may be
    // rendered otherwise than an image's.
    const GlyphPath path{painter.device()->devType(), painter.renderHints().toInt(), int(image->format())};
    if (!(path == glyphPath_) || glyphs_.size() + size_t(n) > kMaxGlyphs) {
        glyphs_.clear();
        glyphColours_.clear();
        glyphPath_ = path;
    }
    // Where the paint engine draws each glyph: it takes the glyph's place on the device in 64ths of a
    // pixel, cut toward zero; the glyph stands at the whole pixel that falls in, on the row the place
    // rounds to, drawn for the quarter of a pixel its 64ths plus one come to (0 to 4).
    struct Glyph {
        QPointF place;  // on the device
        QPoint pixel;
        quint64 key;
        KeptGlyph* kept;
        QRect reach;  // on the image
    };
    QVarLengthArray<Glyph, 32> glyphs(n);
    const QTransform& toDevice = painter.deviceTransform();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF place = toDevice.map(at + places[i]);
        if (!(std::abs(place.x()) < 1e6 && std::abs(place.y()) < 1e6)) return false;
        const int x = int(place.x() * 64), y = int(place.y() * 64);
        glyphs[i] = {place, QPoint(x >> 6, (y + 32) >> 6),
                     quint64(indexes[i]) | quint64(((x & 63) + 1) >> 4) << 32, nullptr, QRect()};
    }
    // The background: the pixel at the first glyph's place, every pixel the glyphs reach to show it.
    const QPoint first = glyphs[0].pixel;
    if (!image->rect().contains(first)) return false;
    const quint32 plain = reinterpret_cast<const quint32*>(image->constScanLine(first.y()))[first.x()];
    const Colours colours{pen.color().rgba(), plain};
    auto same = [&](const Colours& c) { return c.pen == colours.pen && c.background == colours.background; };
    auto c = std::find_if(glyphColours_.begin(), glyphColours_.end(), same);
    if (c == glyphColours_.end()) {
        if (glyphColours_.size() >= kMaxGlyphColours) {
            glyphs_.clear();
            glyphColours_.clear();
        }
        glyphColours_.push_back(colours);
        c = glyphColours_.end() - 1;
    }
    const quint64 pair = quint64(c - glyphColours_.begin()) << 35;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // of every pixel reached
    bool learn = false;
    for (Glyph& g : glyphs) {
        g.key |= pair;
        const auto it = glyphs_.find(g.key);
        if (it != glyphs_.end()) {
            if (!it->second.taken) return false;
            g.kept = &it->second;
            g.reach = g.kept->reach.translated(g.pixel);
        } else {
            // every pixel it may reach (its outline's bounds), and one more all round
            const quint32 index = indexes[&g - glyphs.begin()];
            g.reach =
                numbers_.font.boundingRect(index).translated(g.place).toAlignedRect().adjusted(-1, -1, 1, 1);
            learn = true;
        }
        if (g.reach.isEmpty()) continue;
        left = std::min(left, g.reach.left());
        top = std::min(top, g.reach.top());
        right = std::max(right, g.reach.right());
        bottom = std::max(bottom, g.reach.bottom());
    }
    if (left > right) return false;
    const QRect reach(QPoint(left, top), QPoint(right, bottom));
    // The clip holds every pixel reached (drawText clips to the box a text does not fit), all plain: read,
    // or known so where the cell just filled with that colour holds them (the clip held its fill).
    const bool known =
        !filled_.isEmpty() && plain == filledPixel_ && filled_.translated(offset).contains(reach);
    if (!area.contains(reach) || (clip && !box.translated(offset).contains(reach)) ||
        (!region.isEmpty() &&
         std::none_of(region.begin(), region.end(), [&](const QRect& r) { return r.contains(reach); })) ||
        (!known && !PlainPixels::Shows(*image, reach, plain)))
        return false;
    if (learn) {
        for (Glyph& g : glyphs) {
            if (g.kept) continue;
            KeptGlyph kept;
            const qsizetype i = &g - glyphs.begin();
            kept.taken = Keep(painter, at, run, indexes[i], places[i], *image, g.pixel, g.reach, plain, kept);
            g.kept = &glyphs_.emplace(g.key, std::move(kept)).first->second;
            if (!g.kept->taken) return false;
            g.reach = g.kept->reach.translated(g.pixel);
        }
    }
    // The engine draws the glyphs in turn, each over those before it: set alone, a glyph must not reach
    // a pixel one before it changed.
    for (qsizetype j = 1; j < n; ++j) {
        const Glyph& b = glyphs[j];
        for (qsizetype i = 0; i < j; ++i) {
            const Glyph& a = glyphs[i];
            if (a.reach.right() < b.reach.left() || b.reach.right() < a.reach.left()) continue;
            const int from = std::max(a.reach.top(), b.reach.top()),
                      to = std::min(a.reach.bottom(), b.reach.bottom());
            const int shift = a.reach.left() - b.reach.left();
            for (int y = from; y <= to; ++y) {
                const quint64 changed = a.kept->changed[size_t(y - a.reach.top())];
                const quint64 onB = shift >= 0 ? changed << shift : changed >> -shift;
                if ((onB & b.kept->covered[size_t(y - b.reach.top())]) != 0) return false;
            }
        }
    }
    const qsizetype stride = image->bytesPerLine();
    uchar* const bits = image->bits();
    for (const Glyph& g : glyphs) {
        const quint32* from = g.kept->pixels.data();
        uchar* const origin = bits + g.pixel.y() * stride + g.pixel.x() * qsizetype(sizeof(quint32));
        for (const KeptGlyph::Span& span : g.kept->spans) {
            // (a few pixels a row: copied one by one)
            quint32* __restrict to = reinterpret_cast<quint32*>(origin + span.y * stride) + span.x;
            for (const quint32* const end = from + span.count; from != end;) *to++ = *from++;
        }
    }
    return true;
}

bool TextRunCache::Keep(QPainter& painter, const QPointF& at, const QGlyphRun& run, quint32 glyph,
                        const QPointF& place, QImage& image, const QPoint& pixel, const QRect& reach,
                        quint32 plain, KeptGlyph& kept) {
    const QRect& r = reach;
    if (r.width() > 64) return false;
    QGlyphRun one = run;
    one.setGlyphIndexes({glyph});
    one.setPositions({place});
    // Drawn within reach as the painter draws it, and then with each pixel it reaches turned over (the
    // pixels it reaches without changing them on this background); the background put back each time.
    std::vector<quint64> reached(size_t(r.height())), changed(size_t(r.height()));
    std::vector<quint32> drawn(size_t(r.width()) * size_t(r.height()));
    bool rim = false;
    painter.save();
    painter.setClipRect(
        r.translated(-QPoint(int(painter.deviceTransform().dx()), int(painter.deviceTransform().dy()))),
        Qt::IntersectClip);
    for (bool turned : {false, true}) {
        if (turned) {
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.setPen(QColor(Qt::white));
        }
        painter.drawGlyphRun(at, one);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            quint64& bits = (turned ? reached : changed)[size_t(y - r.top())];
            for (int x = r.left(); x <= r.right(); ++x) {
                if (row[x] == plain) continue;
                rim |= x == r.left() || x == r.right() || y == r.top() || y == r.bottom();
                bits |= quint64(1) << (x - r.left());
                if (!turned) drawn[size_t(y - r.top()) * size_t(r.width()) + size_t(x - r.left())] = row[x];
                row[x] = plain;
            }
        }
    }
    painter.restore();
    if (rim) return false;
    // What it reaches, from the rows and columns it reaches; what it sets, from each row's first pixel
    // changed to the last.
    int top = r.height(), bottom = -1;
    quint64 columns = 0;
    for (int y = 0; y < r.height(); ++y) {
        // (a pixel changed is a pixel reached)
        if ((changed[size_t(y)] & ~reached[size_t(y)]) != 0) return false;
        if (reached[size_t(y)] == 0) continue;
        top = std::min(top, y);
        bottom = y;
        columns |= reached[size_t(y)];
    }
    if (bottom < 0) return true;
    const int left = std::countr_zero(columns), right = 63 - std::countl_zero(columns);
    kept.reach = QRect(r.left() + left, r.top() + top, right - left + 1, bottom - top + 1).translated(-pixel);
    for (int y = top; y <= bottom; ++y) {
        const quint64 c = changed[size_t(y)];
        quint64 set = 0;
        if (c != 0) {
            const int first = std::countr_zero(c), last = 63 - std::countl_zero(c);
            set = (~quint64(0) >> (63 - last)) & (~quint64(0) << first);
            kept.spans.push_back({qint16(r.left() + first - pixel.x()), qint16(r.top() + y - pixel.y()),
                                  qint16(last - first + 1)});
            for (int x = first; x <= last; ++x) {
                const quint32 p = drawn[size_t(y) * size_t(r.width()) + size_t(x)];
                kept.pixels.push_back((c >> x) & 1 ? p : plain);
            }
        }
        kept.covered.push_back((reached[size_t(y)] | set) >> left);
        kept.changed.push_back(c >> left);
    }
    return true;
}

void TextRunCache::Draw(QPainter& painter, int x, int y, const QString& text) {
    if (!OnPixels(painter)) {
        painter.drawText(x, y, text);
        return;
    }
    Take(painter);
    if (IsNumber(text)) {
        // Laid together again costs less than looking it up among the texts kept.
        const Runs runs = NumberRuns(text);
        painter.drawGlyphRun(QPointF(x, y - runs.ascent), runs.glyphs.first());
        return;
    }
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

void TextRunCache::DrawAll(QPainter& painter, const QList<Placed>& texts, const QColor& background) {
    if (!OnPixels(painter)) {
        for (const Placed& t : texts) painter.drawText(t.at, t.text);
        return;
    }
    Take(painter);
    // drawGlyphRun places a glyph at the run's position plus the glyph's own: the sum is made here as
    // Draw's drawing makes it, and the run is drawn from the origin, which adds nothing.
    QList<quint32> glyphs;
    QList<QPointF> at;
    auto flush = [&] {
        if (glyphs.isEmpty()) return;
        QGlyphRun run = numbers_.run;
        run.setGlyphIndexes(glyphs);
        run.setPositions(at);
        painter.drawGlyphRun(QPointF(0, 0), run);
        glyphs.clear();
        at.clear();
    };
    // The image painted straight into, and the part of it the painter may draw on.
    QRect area;
    QImage* image = nullptr;
    if (background.alpha() == 255 && painter.pen().style() != Qt::NoPen &&
        painter.pen().brush().style() == Qt::SolidPattern)
        image = PlainPixels::ImageUnder(painter, area);
    if (image && (painter.pen().color().rgba() != keptPen_ || background.rgb() != keptBackground_)) {
        kept_.clear();
        keptPen_ = painter.pen().color().rgba();
        keptBackground_ = background.rgb();
    }
    const quint32 plain = keptBackground_ | 0xff000000u;
    auto showsBackground = [&](const QRect& box) { return PlainPixels::Shows(*image, box, plain); };
    ++drawings_;
    auto keptNumber = [&](const QString& text) -> const Kept* {
        const auto it = kept_.find(text);
        if (it == kept_.end()) return nullptr;
        it->used = drawings_;
        return &*it;
    };
    for (const Placed& t : texts) {
        if (!IsNumber(t.text)) {
            flush();
            Draw(painter, t.at.x(), t.at.y(), t.text);
            continue;
        }
        if (image) {
            // the glyphs gathered so far go first: this number may lie over them
            flush();
            if (const Kept* it = keptNumber(t.text)) {
                const QRect box = it->box.translated(t.at);
                const QRect set = box & area;
                if (showsBackground(set)) {
                    PlainPixels::Put(*image, box, it->pixels, set);
                    continue;
                }
            } else {
                // Every pixel the glyphs may reach: their boxes, and two pixels more all round.
                const Runs runs = NumberRuns(t.text);
                const QGlyphRun& run = runs.glyphs.first();
                const QRawFont font = run.rawFont();
                const QList<quint32> indexes = run.glyphIndexes();
                const QList<QPointF> places = run.positions();
                QRectF reach;
                for (qsizetype k = 0; k < indexes.size(); ++k)
                    reach |= font.boundingRect(indexes[k]).translated(places[k] - QPointF(0, runs.ascent));
                const QRect box = reach.toAlignedRect().adjusted(-2, -2, 2, 2).translated(t.at);
                if (!reach.isEmpty() && area.contains(box) && showsBackground(box)) {
                    // (set from its glyphs' kept pixels where they are known on this background)
                    const QPointF origin(t.at.x(), t.at.y() - runs.ascent);
                    if (!DrawKept(painter, origin, run, indexes.constData(), places.constData(),
                                  indexes.size(), QRect(), false))
                        painter.drawGlyphRun(origin, run);
                    Kept& kept = NewKept(t.text);
                    kept.box = box.translated(-t.at);
                    kept.pixels = PlainPixels::Take(*image, box);
                    continue;
                }
            }
        }
        const QPointF origin(t.at.x(), t.at.y() - numbers_.ascent);
        qreal x = numbers_.first.x();
        for (const QChar ch : t.text) {
            glyphs.append(numbers_.glyph[ch.unicode()]);
            at.append(origin + QPointF(x, numbers_.first.y()));
            x += numbers_.advance[ch.unicode()];
        }
    }
    flush();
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
    // (a number is never kept among the widths: its glyphs' advances give it)
    if (IsNumber(text)) return qRound(NumberAdvance(text));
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

TextRunCache::Kept& TextRunCache::NewKept(const QString& text) {
    if (kept_.size() >= kMaxKept) {
        kept_.removeIf([this](const QHash<QString, Kept>::iterator& it) { return it->used + 1 < drawings_; });
        if (kept_.size() >= kMaxKept / 2) kept_.clear();
    }
    Kept& kept = kept_[text];
    kept.used = drawings_;
    return kept;
}

void TextRunCache::Clear() {
    texts_.clear();
    glyphs_.clear();
    glyphColours_.clear();
    kept_.clear();
    seen_.clear();
    widths_.clear();
    metricWidths_.clear();
    measured_.clear();
    numbers_ = Numbers{};
}
