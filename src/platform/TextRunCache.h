#pragma once
// Texts drawn again and again in one font (a plot's axis labels): each is laid out into glyphs once,
// the second time it is drawn, and then drawn from them, giving the pixels QPainter::drawText gives. A
// text measured before it is drawn (a label placed by its width) is shaped once for both: its first
// drawing comes from the layout that gave its width. Widths asked for before anything is drawn are
// measured and kept too. A text drawn right-aligned in a box (a footer cell) is laid out once, the
// first time, and drawn from its glyphs after. A number (digits, signs, separators, an exponent) is
// laid together from its characters' glyphs without shaping it, in a box too, where the font shapes
// those characters alike whatever stands beside them, each time it is drawn (that costs less than
// finding it among the texts kept): an axis whose range moves on labels numbers never drawn before, a
// grid's cells. A number drawn on a plain background (an axis's labels) keeps the pixels it gave
// there; a text in a box (a cell just filled) is set from the pixels each of its glyphs gave alone on
// that background. At most 4096 texts are kept (or as many as given); a painter with another font, or a
// device of another resolution, starts the cache anew. A painter that does not paint pixels (a
// printer, a PDF file, a recording of the painting) is given each text by drawText, its characters
// with it.
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QSet>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class QImage;
class QPainter;
class QFontMetrics;
class QTextLayout;

// Pixels of a 32-bit image without alpha (the image a text is drawn straight into) that a text gave
// on a plain background, kept to be set again where it stands on that background once more.
namespace PlainPixels {
// The image of 32-bit pixels without alpha the painter paints straight into, laying colours over
// what stands (SourceOver), and the part of it it may draw on (area); none otherwise.
QImage* ImageUnder(QPainter& painter, QRect& area);
// Whether every pixel of r (inside image) is plain.
bool Shows(const QImage& image, const QRect& r, quint32 plain);
// The pixels of r, row after row.
std::vector<quint32> Take(const QImage& image, const QRect& r);
// Sets part (inside from) to the pixels taken from from.
void Put(QImage& image, const QRect& from, const std::vector<quint32>& pixels, const QRect& part);
}  // namespace PlainPixels

class TextRunCache {
public:
    TextRunCache();
    explicit TextRunCache(int maxTexts);
    ~TextRunCache();
    // As painter.drawText(x, y, text): the text's baseline starts at (x, y), in the painter's font
    // and pen.
    void Draw(QPainter& painter, int x, int y, const QString& text);
    // A text and where its baseline starts.
    struct Placed {
        QPoint at;
        QString text;
    };
    // As Draw for each text in turn (an axis's labels), over a background mostly of one colour. The
    // numbers among them go to the painter together, as one run of glyphs: each glyph at the place
    // Draw gives it, in the same order, so the pixels are Draw's, for the cost of one drawing instead
    // of one per text. On an image of 32-bit pixels without alpha, painted straight into, a number
    // drawn where every pixel its glyphs may reach shows the background keeps the pixels it gave
    // there, and is given them again the next times it stands on that background: its glyphs stand
    // at the same fractions of a pixel wherever its baseline starts on a whole pixel. Its first
    // drawing there sets its glyphs from the pixels each gave alone on that background, as a cell's.
    void DrawAll(QPainter& painter, const QList<Placed>& texts, const QColor& background);
    // As painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text) for a text of one line: clipped
    // to the box where it does not fit.
    void DrawRightInBox(QPainter& painter, const QRect& box, const QString& text);
    // True while texts are measured in font for fm's resolution (fm being font's metrics): those of
    // the painter last drawn with.
    bool LaysOutIn(const QFont& font, const QFontMetrics& fm) const;
    // As painter.drawText(box, Qt::AlignVCenter | horizontal, text) (left or right) for a number whose
    // width, measured as fm measures it, fits the box (a grid's cell): true when drawn so. False, with
    // nothing drawn, for any other text, a font that does not lay numbers together, metrics of another
    // font or resolution than the painter's, or a painter that does not paint pixels.
    // `filled`, where given, holds the box and was filled with the opaque colour `filledColour` just
    // before, nothing drawn over it since: its pixels are known to show that colour without reading them.
    bool DrawNumberInBox(QPainter& painter, const QFontMetrics& fm, const QRect& box,
                         Qt::Alignment horizontal, const QString& text, const QRect& filled = QRect(),
                         QRgb filledColour = 0);
    // As fm.horizontalAdvance(text), fm being font's metrics. While texts are laid out in that font
    // (LaysOutIn), the layout that gives the width is kept for the text's first drawing; otherwise
    // fm's widths are kept, for as long as the font stays.
    int Width(const QFont& font, const QFontMetrics& fm, const QString& text);
    void Clear();
    int Size() const { return static_cast<int>(texts_.size()); }

private:
    struct Runs {
        QList<QGlyphRun> glyphs;
        qreal ascent = 0;  // from the layout's top to the baseline
        qreal advance = 0, height = 0;  // the line's
    };
    void Take(const QPainter& painter);
    // The glyph and advance of each character a number is written with, in font_, found by laying out
    // a text that holds every three of them in a row: usable only where each character gave the same
    // glyph and advance wherever it stood, and nothing else shaped the text.
    struct Numbers {
        bool checked = false, usable = false;
        QGlyphRun run;  // the text's run: its font and flags
        QRawFont font;  // the run's
        QPointF first;  // where its first glyph stands
        qreal ascent = 0, height = 0;
        quint32 glyph[128] = {};
        qreal advance[128] = {};
        bool known[128] = {};
    };
    // True when text is a number that can be laid together (checking font_ the first time).
    bool IsNumber(const QString& text);
    qreal NumberAdvance(const QString& text) const;
    Runs NumberRuns(const QString& text) const;
    // The glyph and place of each character of a number, appended; its advance.
    template <class Glyphs, class Places>
    qreal LayNumber(const QString& text, Glyphs& glyphs, Places& places) const;
    void CheckNumbers();
    void LayOutNumbers();
    // Where drawText puts a line of that advance and height aligned so in box, and whether it clips it.
    static QPointF InBox(const QRect& box, Qt::Alignment horizontal, qreal advance, qreal height, bool& clip);
    void DrawInBox(QPainter& painter, const QRect& box, Qt::Alignment horizontal, const Runs& runs);
    // As DrawInBox for a number: set from its kept glyphs where it can be, drawn from its run otherwise.
    void DrawNumberIn(QPainter& painter, const QRect& box, Qt::Alignment horizontal, const QString& text);
    // A glyph's pixels as the painter gave them drawn alone on a plain background, at one of the places
    // within a pixel that give the same pixels, with one pen on one background: each row's pixels from
    // the first it changed to the last (those between left plain), set again where it stands on that
    // background once more. Each row of the pixels it reaches is a word of bits, from reach.left():
    // those it reaches (whatever their colour comes to) or sets, and those it changed.
    struct KeptGlyph {
        QRect reach;  // from the whole pixel of its position
        std::vector<quint64> covered, changed;
        struct Span {
            qint16 x, y, count;  // from the whole pixel of its position
        };
        std::vector<Span> spans;
        std::vector<quint32> pixels;  // the spans', in turn
        bool taken = true;  // false where they could not be taken: a run holding it is drawn as it comes
    };
    // Sets the pixels a run of the n glyphs of indexes at places (in run's font, with its flags) gives
    // drawn at `at` (within box) from the kept glyphs, on a 32-bit image painted straight into, where
    // every pixel its glyphs reach shows one plain background, the clip holds them and no glyph covers
    // a pixel one before it changed: the pixels drawGlyphRun gives there. Glyphs not kept yet are drawn
    // alone in their places first, the pixels they change taken, and the background put back (at most
    // 512 glyphs are kept, for 8 pens and backgrounds). False, with nothing drawn, elsewhere.
    bool DrawKept(QPainter& painter, const QPointF& at, const QGlyphRun& run, const quint32* indexes,
                  const QPointF* places, qsizetype n, const QRect& box, bool clip);
    // The pixels glyph (in run's font) gives drawn alone at place from `at`, at pixel (its whole pixel on
    // image) within reach (all plain, the background put back after): false where it reaches the rim of
    // reach, or more than 64 pixels across.
    static bool Keep(QPainter& painter, const QPointF& at, const QGlyphRun& run, quint32 glyph,
                     const QPointF& place, QImage& image, const QPoint& pixel, const QRect& reach,
                     quint32 plain, KeptGlyph& kept);
    // While a number is drawn into a cell just filled: the cell on the painter (none otherwise) and the
    // pixel its colour gives.
    QRect filled_;
    quint32 filledPixel_ = 0;
    std::unordered_map<quint64, KeptGlyph> glyphs_;  // by glyph, quarter of a pixel, and pen and background
    struct Colours {
        QRgb pen = 0, background = 0;
    };
    std::vector<Colours> glyphColours_;  // those the kept glyphs were drawn with and on
    // The kind of device, the hints and the pixels' format the kept glyphs were drawn with.
    struct GlyphPath {
        int device = 0;
        unsigned hints = 0;
        int format = 0;
        bool operator==(const GlyphPath&) const = default;
    };
    GlyphPath glyphPath_;
    Numbers numbers_;
    // A number's pixels as drawn onto the background: every pixel its glyphs may reach, in a box about
    // the start of its baseline.
    struct Kept {
        QRect box;
        std::vector<quint32> pixels;
        quint64 used = 0;  // the drawing (DrawAll) that drew it last
    };
    QHash<QString, Kept> kept_;
    quint64 drawings_ = 0;  // DrawAll's drawings so far
    // A place among the numbers kept for text. When they are full, those the last two drawings did
    // not draw go (all of them where those two drew more than are kept): an axis's numbers drawn at
    // every redraw stay while new ones come and go.
    Kept& NewKept(const QString& text);
    QRgb keptPen_ = 0, keptBackground_ = 0;  // what the kept numbers were drawn with, and on
    QHash<QString, Runs>::const_iterator LayOut(const QString& text);
    qsizetype maxTexts_;
    QHash<QString, Runs> texts_;
    QSet<QString> seen_;  // drawn once, not laid out yet
    QHash<QString, int> widths_;  // from the layouts
    QHash<QString, int> metricWidths_;  // from the metrics of metricFont_, before or beside the layouts
    QFont metricFont_;
    // Measured and not drawn yet: the layout that gave the width, its shaping kept for the drawing.
    QHash<QString, std::shared_ptr<QTextLayout>> measured_;
    QFont font_;
    int dpi_ = 0;  // the resolution font_ was made for
};
