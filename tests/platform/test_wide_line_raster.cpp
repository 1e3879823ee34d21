/*
 * Draws wide lines through WideLineRaster and judges the resulting pixels, and checks when it
 * declines to draw. In the drawing tests a painter is set up on a QImage, WideLineRaster::For is
 * asked for a raster with that painter and a pen, and lines go through Polyline or Segment while
 * the painter is still alive. The images are read only after the painter's block has closed. One
 * test compares with QPainter's own drawing, another with a stored picture, and the last looks
 * only at whether For returns a value. The random lines come from fixed seeds, so the order in
 * which numbers are drawn decides which lines are tested.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "LinePixels.h"
#include "SegmentStretch.h"
#include "WideLineRaster.h"

namespace {

// The part of the segment a-b inside the box; false when none is.
bool ClipToBox(QPointF& a, QPointF& b, const QRectF& box) {
    // Fractions along a-b, starting as the whole segment, which StretchIn narrows to the part in
    // the box.
    double t0 = 0, t1 = 1;
    if (!StretchIn(a, b, box.topLeft(), box.bottomRight(), t0, t1)) return false;
    // Both new ends are measured from the old a, so b has to be set before a is overwritten. With
    // a = (0, 0), b = (1000, 0), t0 = 0 and t1 = 0.306, b becomes (306, 0) and a stays.
    const QPointF d = b - a;
    b = a + t1 * d;
    a = a + t0 * d;
    return true;
}

// A plain QPen has square caps and bevel joins. Both are set to round here because
// WideLineRaster::For turns down flat caps and mitred joins, as the last test shows.
QPen RoundPen(QColor colour, int width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Lines set directly have the painter's pixels but at the rim of their round ends and joins, and set
// nothing outside the clip: long and short polylines, dots, level and upright strokes, lines crossing
// the clip's edges and lines reaching far beyond the image, in widths 2 to 5. The painter draws a line
// that reaches a million pixels away a little off its course (it rounds such coordinates coarsely), so
// such lines are held against the painter's drawing of their part near the image.
TEST(WideLineRaster, SetsThePaintersPixelsButAtTheRim) {
    // One generator feeds every case and width in turn, so adding a case or an extra draw changes
    // all lines generated after it.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> in(0, 240), step(-15, 15), angle(0, 6.3);
    struct Case {
        const char* name;
        // Picks the looser of the two shares of differing pixels allowed below.
        bool shortPieces;  // many ends: more rim to differ
        std::function<QList<QPolygonF>(int width)> lines;
    };
    const Case cases[] = {
        {"walks", false,
         [&](int) {
             QList<QPolygonF> out;
             for (int k = 0; k < 20; ++k) {
                 QPolygonF p;
                 double x = in(rng), y = in(rng);
                 for (int i = 0; i < 40; ++i, x += 0.3 * step(rng), y += step(rng)) p << QPointF(x, y);
                 out << p;
             }
             return out;
         }},
        {"tall strokes side by side", false,
         [&](int) {
             // Vertices half a pixel apart swing between y 140 to 200 and y 20 to 80, so
             // neighbouring strokes overlap heavily. The 400 points span x from 20 to 219.5,
             // nearly the clip's full width.
             QPolygonF p;
             for (int i = 0; i < 400; ++i)
                 p << QPointF(20 + i * 0.5, i % 2 ? 20 + in(rng) / 4 : 200 - in(rng) / 4);
             return QList<QPolygonF>{p};
         }},
        {"level, upright and single points", true,
         [&](int) {
             QList<QPolygonF> out;
             for (int k = 0; k < 30; ++k) {
                 const QPointF a(in(rng), in(rng));
                 // The steps may be negative, so strokes run both ways. The third polyline has two
                 // equal points: a segment without length or direction, of which only the round
                 // ends show.
                 out << QPolygonF{a, a + QPointF(step(rng), 0)} << QPolygonF{a, a + QPointF(0, step(rng))}
                     << QPolygonF{a + QPointF(7, 7), a + QPointF(7, 7)};
             }
             return out;
         }},
        {"dots", true,
         [&](int width) {
             QList<QPolygonF> out;
             for (int k = 0; k < 200; ++k) {
                 const QPointF a(in(rng), in(rng));
                 const double t = angle(rng);
                 // Each dot is as long as the pen is wide, in a direction taken from a full turn,
                 // so its round ends make up much of its area.
                 out << QPolygonF{a, a + width * QPointF(std::cos(t), std::sin(t))};
             }
             return out;
         }},
        {"crossing the clip and far beyond the image", false,
         [&](int) {
             QList<QPolygonF> out;
             // The first polyline runs up to 15 million pixels away and then on to a point far
             // above the image. The second goes from x = -10 to x = 300 and so crosses both
             // upright edges of the clip, at 20 and 220.
             for (int k = 0; k < 20; ++k)
                 out << QPolygonF{QPointF(in(rng), in(rng)), QPointF(1e6 * step(rng), 1e6 * step(rng)),
                                  QPointF(in(rng), -5e5)}
                     << QPolygonF{QPointF(-10, in(rng)), QPointF(300, in(rng))};
             return out;
         }},
    };
    const QRect clip(20, 30, 200, 180);
    const QRgb white = QColor(Qt::white).rgb();
    for (const Case& c : cases) {
        for (int width : {2, 3, 4, 5}) {
            SCOPED_TRACE(testing::Message() << c.name << ", width " << width);
            // Generated once per width, outside the format loop, so both formats and both ways of
            // drawing get identical lines.
            const QList<QPolygonF> lines = c.lines(width);
            const QPen pen = RoundPen(QColor(0, 0, 200), width);
            for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
                QImage painted(256, 256, format), set(256, 256, format);
                painted.fill(Qt::white);
                set.fill(Qt::white);
                {
                    QPainter p(&painted);
                    p.setClipRect(clip);
                    p.setPen(pen);
                    // Reaches 50 pixels beyond the image on every side. A line cut at this border
                    // gets a round end of at most 2.5 pixels radius there, which cannot touch the
                    // image.
                    const QRectF near(-50, -50, 356, 356);
                    for (const QPolygonF& l : lines)
                        for (qsizetype i = 1; i < l.size(); ++i) {
                            QPointF a = l[i - 1], b = l[i];
                            if (!near.contains(a) || !near.contains(b)) {
                                // A segment that misses the box draws nothing, which is right
                                // because nothing of it could reach the image.
                                if (ClipToBox(a, b, near)) p.drawLine(a, b);
                                continue;
                            }
                            // the whole polyline, joins and all
                            if (i == 1 && std::all_of(l.begin(), l.end(),
                                                      [&](QPointF v) { return near.contains(v); })) {
                                // One call covers all segments, so the loop over them ends here.
                                p.drawPolyline(l);
                                break;
                            }
                            // Reached when another part of the polyline leaves the box. Segments
                            // are then drawn singly, and the round ends at a shared point fill the
                            // same disc as a round join.
                            p.drawLine(a, b);
                        }
                }
                {
                    // The painter is declared before the raster and so outlives it, and the block
                    // ends both before the pixels are compared.
                    QPainter p(&set);
                    p.setClipRect(clip);
                    // The clip must be set by now: Polyline is given only points, so the painter
                    // passed here is the raster's only source for it.
                    std::optional<WideLineRaster> raster = WideLineRaster::For(p, pen);
                    ASSERT_TRUE(raster.has_value());
                    for (const QPolygonF& l : lines) raster->Polyline(l.constData(), l.size());
                }
                const LinePixels d(painted, set, set.rect(), white);
                // Guards the checks below, which two blank images would pass too.
                EXPECT_GT(d.inked, 500);
                EXPECT_EQ(d.offRim, 0);
                // For 5000 inked pixels this allows 50 to differ, or 200 where the lines are short
                // pieces.
                EXPECT_LE(d.differing, (c.shortPieces ? 0.04 : 0.01) * d.inked)
                    << d.differing << " of " << d.inked;
                // Counted apart from the painter's picture: any pixel that is no longer white
                // outside x 20 to 219 and y 30 to 209 fails.
                int outside = 0;
                for (int y = 0; y < set.height(); ++y)
                    for (int x = 0; x < set.width(); ++x)
                        outside += !clip.contains(x, y) && set.pixel(x, y) != white;
                EXPECT_EQ(outside, 0);
            }
        }
    }
}

// Covers a NaN in one coordinate, one infinite end, and both ends infinite in opposite directions,
// where even the difference of the ends is infinite.
TEST(WideLineRaster, EndsThatAreNotFiniteSetNothing) {
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    // QImage copies share their pixels until one is written to, so this one keeps the white
    // picture while img is painted on.
    const QImage before = img;
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    {
        QPainter p(&img);
        std::optional<WideLineRaster> raster = WideLineRaster::For(p, RoundPen(Qt::red, 3));
        ASSERT_TRUE(raster.has_value());
        raster->Segment(QPointF(10, nan), QPointF(20, 20));
        raster->Segment(QPointF(10, 10), QPointF(inf, 20));
        raster->Segment(QPointF(-inf, -inf), QPointF(inf, inf));
    }
    EXPECT_TRUE(img == before);
}

// Long strokes keep the very pixels they were set with when every row of them was worked out on its
// own: tall ones leaning a pixel or less (a dense time line's columns), exactly upright ones, steep and
// shallow ones, ones in every direction, zigzags of tall strokes joined, and strokes crossing the clip's
// edges or reaching far beyond the image, in widths 2 to 5. Held pixel for pixel against
// tests/data/platform/wide_strokes.png: a row of tiles per kind, a tile per width.
TEST(WideLineRaster, LongStrokesKeepTheirPixels) {
    // Strokes are drawn from this generator kind by kind, width by width. A new kind in the
    // middle, or one more draw in a stroke, would change every later tile and no longer fit the
    // stored picture.
    std::mt19937 rng(29);
    // Maps the generator's 32 bits to a value from a up to just short of b: 2147483648 gives 0.5,
    // so uniform(-1, 1) returns 0. The mapping is written out because
    // std::uniform_real_distribution may give other numbers in another standard library, while
    // mt19937's sequence is fixed.
    auto uniform = [&](double a, double b) { return a + (b - a) * (double(rng()) / 4294967296.0); };
    struct Kind {
        const char* name;
        std::function<QPolygonF()> stroke;
    };
    const Kind kinds[] = {
        {"tall, leaning a pixel or less",
         [&] {
             const QPointF a(uniform(10, 246), uniform(-10, 120));
             return QPolygonF{a, a + QPointF(uniform(-1, 1), uniform(-250, 250))};
         }},
        {"upright and barely leaning",
         [&] {
             const QPointF a(uniform(10, 246), uniform(0, 250));
             // About half the strokes are exactly upright; the others lean by at most a millionth
             // of a pixel, which tests slopes next to zero.
             const double lean = rng() % 2 ? 0 : uniform(-1e-6, 1e-6);
             return QPolygonF{a, a + QPointF(lean, uniform(-250, 250))};
         }},
        {"steep and shallow",
         [&] {
             const QPointF a(uniform(0, 256), uniform(0, 256));
             const double d = uniform(-250, 250), across = uniform(-40, 40);
             return rng() % 2 ? QPolygonF{a, a + QPointF(across, d)} : QPolygonF{a, a + QPointF(d, across)};
         }},
        {"any direction",
         [&] {
             const QPointF a(uniform(0, 256), uniform(0, 256));
             const double t = uniform(0, 6.3), length = uniform(3, 300);
             return QPolygonF{a, a + length * QPointF(std::cos(t), std::sin(t))};
         }},
        {"zigzags of tall strokes",
         [&] {
             QPolygonF p;
             double x = uniform(0, 200);
             // Even points lie at y 150 or below and odd ones at y 80 or above, so each leg is at
             // least 70 pixels tall while moving sideways by 1.5 at most.
             for (int i = 0; i < 12; ++i, x += uniform(0, 1.5))
                 p << QPointF(x, i % 2 ? uniform(0, 80) : uniform(150, 256));
             return p;
         }},
        {"crossing the clip and far beyond the image",
         [&] {
             return QPolygonF{QPointF(uniform(0, 256), uniform(0, 256)),
                              QPointF(uniform(-1e5, 1e5), uniform(-1e5, 1e5))};
         }},
    };
    const QRect clip(20, 30, 200, 180);
    const int widths[] = {2, 3, 4, 5};
    // Four widths across and six kinds down make 1024 by 1536 pixels. The tile for kind k and
    // width w has its corner at (256 w, 256 k), and the stored picture must have the same layout.
    QImage picture(256 * int(std::size(widths)), 256 * int(std::size(kinds)), QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (size_t k = 0; k < std::size(kinds); ++k) {
        for (size_t w = 0; w < std::size(widths); ++w) {
            QImage tile(256, 256, QImage::Format_RGB32);
            // A new QImage holds undefined pixels, and the clip keeps the strokes from covering
            // the tile's border, so it has to be filled first.
            tile.fill(Qt::white);
            {
                QPainter p(&tile);
                p.setClipRect(clip);
                std::optional<WideLineRaster> raster =
                    WideLineRaster::For(p, RoundPen(QColor(0, 0, 200), widths[w]));
                ASSERT_TRUE(raster.has_value());
                for (int i = 0; i < 16; ++i) {
                    // Every call makes a new stroke, so the tiles of one kind show different
                    // strokes, not the same ones in four widths.
                    const QPolygonF l = kinds[k].stroke();
                    raster->Polyline(l.constData(), l.size());
                }
            }
            // The temporary painter ends with this statement, so picture is free to be read or
            // painted on again.
            QPainter(&picture).drawImage(int(w) * 256, int(k) * 256, tile);
        }
    }
    const QImage kept = QImage(QStringLiteral(TARVEL_TEST_DATA "/platform/wide_strokes.png"))
                            .convertToFormat(QImage::Format_RGB32);
    // A file that cannot be loaded gives a null image of size 0 by 0, which stops the test here
    // before any pixel is read from it.
    ASSERT_EQ(kept.size(), picture.size());
    for (size_t k = 0; k < std::size(kinds); ++k) {
        for (size_t w = 0; w < std::size(widths); ++w) {
            int differing = 0;
            // Counting tile by tile lets a failure name its kind and width. Kind 2 with width
            // index 1 covers x 256 to 511 and y 512 to 767.
            for (int y = int(k) * 256; y < int(k + 1) * 256; ++y)
                for (int x = int(w) * 256; x < int(w + 1) * 256; ++x)
                    differing += kept.pixel(x, y) != picture.pixel(x, y);
            EXPECT_EQ(differing, 0) << kinds[k].name << ", width " << widths[w];
        }
    }
}

// Whatever the pixels cannot simply be set for stays with the painter.
TEST(WideLineRaster, LeavesToThePainterWhatItCannotSet) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    struct Case {
        const char* name;
        std::function<void(QPainter&, QPen&)> change;
    };
    // Each entry changes one thing on a painter and pen that were accepted before. Even a move by
    // one whole pixel is enough for a refusal.
    const Case cases[] = {
        {"one-pixel pen", [](QPainter&, QPen& pen) { pen.setWidth(1); }},
        {"translucent pen", [](QPainter&, QPen& pen) { pen.setColor(QColor(255, 0, 0, 128)); }},
        {"flat ends", [](QPainter&, QPen& pen) { pen.setCapStyle(Qt::FlatCap); }},
        {"mitred joins", [](QPainter&, QPen& pen) { pen.setJoinStyle(Qt::MiterJoin); }},
        {"no pen", [](QPainter&, QPen& pen) { pen.setStyle(Qt::NoPen); }},
        {"antialiased", [](QPainter& p, QPen&) { p.setRenderHint(QPainter::Antialiasing); }},
        {"half opacity", [](QPainter& p, QPen&) { p.setOpacity(0.5); }},
        {"scaled", [](QPainter& p, QPen&) { p.scale(2, 2); }},
        {"moved", [](QPainter& p, QPen&) { p.translate(1, 0); }},
        {"xor", [](QPainter& p, QPen&) { p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); }},
        {"clip of two rectangles",
         [](QPainter& p, QPen&) { p.setClipRegion(QRegion(0, 0, 5, 5) + QRegion(10, 10, 5, 5)); }},
    };
    for (const Case& c : cases) {
        // A new painter for each case keeps one case's opacity, transform or clip from reaching
        // the next.
        QPainter p(&image);
        QPen pen = RoundPen(Qt::red, 2);
        // Accepted first, so the refusal after the change can only come from that change.
        EXPECT_TRUE(WideLineRaster::For(p, pen).has_value()) << c.name;
        c.change(p, pen);
        EXPECT_FALSE(WideLineRaster::For(p, pen).has_value()) << c.name;
    }
    const QPen pen = RoundPen(Qt::red, 2);
    // None of these store a pixel in 32 bits, unlike the two formats drawn on in the first test.
    for (QImage::Format format : {QImage::Format_RGB16, QImage::Format_RGB888, QImage::Format_Indexed8}) {
        QImage other(32, 32, format);
        if (format == QImage::Format_Indexed8) other.setColorTable({qRgb(255, 255, 255), qRgb(255, 0, 0)});
        QPainter p(&other);
        // QPainter does not start on an indexed image, so isActive is asked first and For is never
        // called with an idle painter.
        EXPECT_FALSE(p.isActive() && WideLineRaster::For(p, pen).has_value()) << format;
    }
    {
        QImage hidpi(64, 64, QImage::Format_ARGB32_Premultiplied);
        // With a ratio of 2 one painter unit covers two pixels, so a pen of width 2 would be 4
        // pixels wide.
        hidpi.setDevicePixelRatio(2);
        QPainter p(&hidpi);
        EXPECT_FALSE(WideLineRaster::For(p, pen).has_value());
    }
    {
        // A pixmap is not a QImage, even where the platform keeps its pixels in one. Creating it
        // needs a running QGuiApplication.
        QPixmap pixmap(16, 16);
        QPainter p(&pixmap);
        EXPECT_FALSE(WideLineRaster::For(p, pen).has_value());
    }
}

}  // namespace
