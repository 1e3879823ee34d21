// Texts drawn from glyphs laid out once give the pixels drawText gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTextLayout>
#include <QWidget>
#include <functional>
#include <string>

#include "TextRunCache.h"

namespace {

// Labels of every kind an axis shows: numbers (laid together from their characters' glyphs), captions.
const QStringList kLabels = {"0",    "12.5", "-0,25", "1E+06", "1240",     "-7.5E-3",  "0,001",
                             "1.1.", "t, с", "Сила тока, мА", "AVWAY fi", " "};

// The application's font, a larger bold one and a small serif one set in pixels.
QList<QFont> Fonts() {
    QFont big = QApplication::font();
    big.setPointSize(13);
    big.setBold(true);
    QFont small(QStringLiteral("Serif"));
    small.setPixelSize(11);
    return {QApplication::font(), big, small};
}

TEST(TextRunCache, DrawsTheTextAsDrawTextDoes) {
    // Labels in fonts of several sizes, on images of several pixel ratios and resolutions, each drawn
    // three times (as it comes, laid out, from the cache) and after the other fonts: a glyph of another
    // font or a baseline a fraction off changes pixels.
    const QStringList& texts = kLabels;
    TextRunCache cache;
    for (const QFont& font : Fonts())
        for (qreal dpr : {1.0, 1.5, 2.0})
            for (int dpm : {3780, 5000})
                for (const QString& text : texts)
                    for (int time = 1; time <= 3; ++time) {
                        SCOPED_TRACE(testing::Message() << text.toStdString() << " in " << font.toString().toStdString()
                                                        << ", ratio " << dpr << ", " << dpm << " dots a metre, time "
                                                        << time);
                        QImage want(QSize(160, 40) * dpr, QImage::Format_RGB32);
                        want.setDevicePixelRatio(dpr);
                        want.setDotsPerMeterX(dpm);
                        want.setDotsPerMeterY(dpm);
                        want.fill(Qt::lightGray);
                        QImage got = want.copy();
                        for (QImage* image : {&want, &got}) {
                            QPainter p(image);
                            p.setFont(font);
                            p.setPen(Qt::darkBlue);
                            if (image == &want)
                                p.drawText(7, 25, text);
                            else
                                cache.Draw(p, 7, 25, text);
                        }
                        EXPECT_EQ(got, want);
                    }
    EXPECT_LE(cache.Size(), texts.size());
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0);
}

TEST(TextRunCache, MeasuresAndDrawsFromOneLayout) {
    // A text measured before it is drawn (a label placed by its width): the width is what QFontMetrics
    // gives in the painter's font, and the text, drawn the first time from that layout, has drawText's
    // pixels. Metrics of another resolution or font are not served; a new painter font starts anew.
    const QStringList texts = kLabels + QStringList{"a  ", ""};
    TextRunCache cache;
    for (const QFont& font : Fonts())
        for (qreal dpr : {1.0, 2.0})
            for (int dpm : {3780, 5000}) {
                QImage want(QSize(160, 40) * dpr, QImage::Format_RGB32);
                want.setDevicePixelRatio(dpr);
                want.setDotsPerMeterX(dpm);
                want.setDotsPerMeterY(dpm);
                QImage got = want.copy();
                QPainter wp(&want), gp(&got);
                for (QPainter* p : {&wp, &gp}) {
                    p->setFont(font);
                    p->setPen(Qt::darkBlue);
                }
                const QFont drawn = gp.font();
                const QFontMetrics fm(drawn);
                QImage other(1, 1, QImage::Format_RGB32);
                other.setDotsPerMeterY(dpm == 3780 ? 5000 : 3780);
                EXPECT_FALSE(cache.LaysOutIn(drawn, fm)) << "nothing drawn in this font yet";
                cache.Draw(gp, 0, 0, QStringLiteral("x"));  // the painter's font taken
                ASSERT_TRUE(cache.LaysOutIn(drawn, fm));
                EXPECT_FALSE(cache.LaysOutIn(drawn, QFontMetrics(QFont(font, &other))));
                QFont bolder = drawn;
                bolder.setWeight(QFont::Black);
                EXPECT_FALSE(cache.LaysOutIn(bolder, QFontMetrics(bolder)));
                for (const QString& text : texts) {
                    SCOPED_TRACE(testing::Message() << '"' << text.toStdString() << "\" in "
                                                    << font.toString().toStdString() << ", ratio " << dpr << ", "
                                                    << dpm << " dots a metre");
                    EXPECT_EQ(cache.Width(drawn, fm, text), fm.horizontalAdvance(text));
                    want.fill(Qt::lightGray);
                    got.fill(Qt::lightGray);
                    wp.drawText(7, 25, text);
                    cache.Draw(gp, 7, 25, text);
                    EXPECT_EQ(got, want);
                }
            }
}

TEST(TextRunCache, DrawsTurnedTextAsDrawTextDoes) {
    // A vertical axis's caption is drawn turned a quarter left; drawn as it comes, laid out and from
    // the cache, it has drawText's pixels.
    QFont small(QStringLiteral("Serif"));
    small.setPixelSize(11);
    TextRunCache cache;
    for (const QFont& font : {QApplication::font(), small})
        for (qreal dpr : {1.0, 1.5})
            for (const QString& text : {QStringLiteral("Сила тока, мА"), QStringLiteral("t, с"), QStringLiteral("-12.5")})
                for (int time = 1; time <= 3; ++time) {
                    SCOPED_TRACE(testing::Message() << text.toStdString() << " in " << font.toString().toStdString()
                                                    << ", ratio " << dpr << ", time " << time);
                    QImage want(QSize(40, 160) * dpr, QImage::Format_RGB32);
                    want.setDevicePixelRatio(dpr);
                    want.fill(Qt::white);
                    QImage got = want.copy();
                    for (QImage* image : {&want, &got}) {
                        QPainter p(image);
                        p.setFont(font);
                        p.translate(25, 140);
                        p.rotate(-90);
                        if (image == &want)
                            p.drawText(0, 0, text);
                        else
                            cache.Draw(p, 0, 0, text);
                    }
                    EXPECT_EQ(got, want);
                }
}

TEST(TextRunCache, DrawsRightInABoxAsDrawTextDoes) {
    // A footer's cells: texts right-aligned and centred up and down in boxes of several sizes, one
    // narrower and one lower than the text (clipped as drawText clips), each drawn twice (laid out,
    // then from the cache) after texts of other boxes, on images of several pixel ratios; in the
    // first box a text is measured before its first drawing, which then comes from the layout that
    // measured it.
    const QStringList texts = kLabels + QStringList{"123456789.125", "-0.000001", "Σ = 12,5"};
    const QList<QRect> boxes = {QRect(3, 4, 120, 22), QRect(10, 0, 77, 19), QRect(40, 6, 18, 23), QRect(5, 12, 90, 7)};
    TextRunCache cache(8);  // fewer than the texts: the cache fills and starts again
    for (const QFont& font : Fonts())
        for (qreal dpr : {1.0, 1.5})
            for (const QString& text : texts)
                for (const QRect& box : boxes)
                    for (int time = 1; time <= 2; ++time) {
                        SCOPED_TRACE(testing::Message() << '"' << text.toStdString() << "\" in "
                                                        << font.toString().toStdString() << ", ratio " << dpr
                                                        << ", box " << box.width() << 'x' << box.height() << ", time "
                                                        << time);
                        QImage want(QSize(130, 32) * dpr, QImage::Format_RGB32);
                        want.setDevicePixelRatio(dpr);
                        want.fill(QColor(255, 255, 0));
                        QImage got = want.copy();
                        for (QImage* image : {&want, &got}) {
                            QPainter p(image);
                            p.setFont(font);
                            if (image == &want) {
                                p.drawText(box, Qt::AlignVCenter | Qt::AlignRight, text);
                            } else {
                                if (time == 1 && box == boxes.front()) {
                                    const QFontMetrics fm(p.font());
                                    EXPECT_EQ(cache.Width(p.font(), fm, text), fm.horizontalAdvance(text));
                                }
                                cache.DrawRightInBox(p, box, text);
                            }
                        }
                        EXPECT_EQ(got, want);
                    }
    EXPECT_LE(cache.Size(), 8);
}

}  // namespace

namespace {

TEST(TextRunCache, DrawsManyTextsAsDrawTextDrawsEach) {
    // An axis's labels drawn together (numbers as one run of glyphs, other texts as they come) have the
    // pixels of drawText drawing each in turn: in fonts of several sizes, at pixel ratios 1 and 2,
    // straight, turned a quarter left (as a standing caption) and through a clip, drawn as they come,
    // laid out and from the cache (the numbers' pixels kept from their drawing on the background named),
    // also where one text lies over another (the order kept), and over a background other than the
    // one named.
    const QList<TextRunCache::Placed> texts = {
        {{4, 14}, "0"},      {{4, 30}, "12.5"},      {{40, 14}, "t, с"}, {{44, 30}, "-0,25"},
        {{47, 32}, "1E+06"}, {{90, 14}, "-7.5E-3"},  {{90, 30}, "Сила"}, {{96, 31}, "1240"},
        {{3, 48}, "0,001"},  {{60, 48}, "AVWAY fi"}, {{120, 48}, "99"}};
    TextRunCache cache;
    for (const QFont& font : Fonts())
        for (qreal dpr : {1.0, 2.0})
            for (const char* how : {"straight", "turned", "clipped"})
                for (int time = 1; time <= 3; ++time) {
                    SCOPED_TRACE(testing::Message() << font.toString().toStdString() << ", ratio " << dpr
                                                    << ", " << how << ", time " << time);
                    QImage want(QSize(170, 170) * dpr, QImage::Format_RGB32);
                    want.setDevicePixelRatio(dpr);
                    want.fill(Qt::lightGray);
                    QImage got = want.copy(), overOther = want.copy();
                    for (QImage* image : {&want, &got, &overOther}) {
                        QPainter p(image);
                        p.setFont(font);
                        p.setPen(Qt::darkBlue);
                        if (how == std::string("turned")) {
                            p.translate(0, 165);
                            p.rotate(-90);
                        } else if (how == std::string("clipped")) {
                            p.setClipRect(QRect(10, 5, 95, 30));
                        }
                        if (image == &want)
                            for (const TextRunCache::Placed& t : texts) p.drawText(t.at, t.text);
                        else
                            cache.DrawAll(p, texts, image == &got ? Qt::lightGray : Qt::white);
                    }
                    EXPECT_EQ(got, want);
                    EXPECT_EQ(overOther, want) << "background named wrongly";
                }
}

TEST(TextRunCache, AnAxisMovingOnShowsItsLabelsAsDrawTextDoes) {
    // An axis whose range climbs redraws its labels on a plain background many times a second, each
    // time with a number or two never drawn before, and the zero of the other axis beside them: its
    // numbers, those drawn every time among them, keep the pixels drawText gives them however many
    // new ones come and go.
    TextRunCache cache;
    const QFont font = QApplication::font();
    for (int round = 0; round < 300; ++round) {
        QList<TextRunCache::Placed> texts = {{{4, 120}, "0"}};
        for (int k = 0; k < 5; ++k)
            texts.append({{40, 110 - 20 * k}, QString::number(round * 25 / 20 * 20 + 20 * k)});
        if (round % 7 == 0) texts.append({{80, 60}, QString::number(round)});
        QImage want(QSize(120, 130), QImage::Format_RGB32);
        want.fill(Qt::white);
        QImage got = want.copy();
        for (QImage* image : {&want, &got}) {
            QPainter p(image);
            p.setFont(font);
            p.setPen(Qt::black);
            if (image == &want)
                for (const TextRunCache::Placed& t : texts) p.drawText(t.at, t.text);
            else
                cache.DrawAll(p, texts, Qt::white);
        }
        ASSERT_EQ(got, want) << "round " << round;
    }
}

TEST(TextRunCache, DrawsANumberInABoxAsDrawTextDoes) {
    // A grid's cells: numbers left- or right-aligned and centred up and down in boxes (one lower than
    // the text: clipped as drawText clips) have drawText's pixels; a text that is no number, a number
    // wider than its box (the cell elides it), metrics of another resolution and a painter that keeps
    // texts as texts are left to drawText, nothing drawn.
    const QStringList numbers = {"0", "12.5", "-0,25", "1E+06", "-7.5E-3", "123456789.125"};
    const QList<QRect> boxes = {QRect(3, 4, 120, 22), QRect(10, 0, 77, 19), QRect(5, 12, 90, 7)};
    TextRunCache cache(1);
    for (const QFont& font : Fonts())
        for (qreal dpr : {1.0, 1.5})
            for (Qt::Alignment align : {Qt::AlignLeft, Qt::AlignRight})
                for (const QString& text : numbers)
                    for (const QRect& box : boxes) {
                        SCOPED_TRACE(testing::Message() << '"' << text.toStdString() << "\" in "
                                                        << font.toString().toStdString() << ", ratio " << dpr
                                                        << ", box " << box.width() << 'x' << box.height()
                                                        << (align == Qt::AlignLeft ? ", left" : ", right"));
                        QImage want(QSize(130, 32) * dpr, QImage::Format_RGB32);
                        want.setDevicePixelRatio(dpr);
                        want.fill(Qt::white);
                        QImage got = want.copy();
                        {
                            QPainter p(&want);
                            p.setFont(font);
                            p.setPen(Qt::darkBlue);
                            p.drawText(box, Qt::AlignVCenter | align, text);
                        }
                        QPainter p(&got);
                        p.setFont(font);
                        p.setPen(Qt::darkBlue);
                        const QFontMetrics fm(font);
                        const QImage blank = got.copy();
                        const bool drawn = cache.DrawNumberInBox(p, fm, box, Qt::AlignVCenter | align, text);
                        p.end();
                        if (fm.horizontalAdvance(text) > box.width()) EXPECT_FALSE(drawn);
                        // The application's font lays numbers together (a font that shapes some of
                        // their characters by what stands beside them does not).
                        else if (font == QApplication::font()) {
                            EXPECT_TRUE(drawn);
                        }
                        EXPECT_EQ(got, drawn ? want : blank);
                    }
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage blank = image.copy();
    QPainter p(&image);
    const QFontMetrics fm(p.font());
    const QRect room(0, 0, 200, 40);
    for (const QString& text : {QStringLiteral("1.1.5a"), QStringLiteral("t, с"), QString()})
        EXPECT_FALSE(cache.DrawNumberInBox(p, fm, room, Qt::AlignLeft, text)) << text.toStdString();
    const QString wide = QStringLiteral("123456789.125");
    const QRect narrow(0, 0, fm.horizontalAdvance(wide) - 1, 40);
    EXPECT_FALSE(cache.DrawNumberInBox(p, fm, narrow, Qt::AlignLeft, wide));
    QImage other(1, 1, QImage::Format_RGB32);
    other.setDotsPerMeterY(5000);
    EXPECT_FALSE(cache.DrawNumberInBox(p, QFontMetrics(QFont(p.font(), &other)), room, Qt::AlignLeft, wide));
    QPicture picture;
    QPainter recording(&picture);
    EXPECT_FALSE(cache.DrawNumberInBox(recording, QFontMetrics(recording.font()), room, Qt::AlignLeft, wide));
    recording.end();
    p.end();
    EXPECT_EQ(image, blank);
    // A number fits where the cell's elision leaves it whole.
    p.begin(&image);
    for (int w = narrow.width(); w <= narrow.width() + 2; ++w)
        EXPECT_EQ(cache.DrawNumberInBox(p, fm, QRect(0, 0, w, 40), Qt::AlignLeft, wide),
                  fm.elidedText(wide, Qt::ElideRight, w) == wide)
            << w;
    p.end();
    EXPECT_NE(image, blank);
}

}  // namespace

namespace {

// Texts of a number's characters, right-aligned in a box of whole pixels, whose glyphs stand at every
// 64th of a pixel across that font's advances reach (each advance being 64ths of a pixel): signs and
// points of several advances before a digit, as they add places.
QStringList TextsAtEveryPlace(const QFont& font, QSet<int>& places) {
    QStringList texts;
    for (int points = 0; points < 3; ++points)
        for (int minuses = 0; minuses < 8; ++minuses)
            for (int pluses = 0; pluses < 8; ++pluses) {
                const QString text =
                    QString(minuses, u'-') + QString(pluses, u'+') + QString(points, u'.') + u'0';
                QTextLayout layout(text, font);
                layout.beginLayout();
                const QTextLine line = layout.createLine();
                layout.endLayout();
                const qsizetype before = places.size();
                for (const QGlyphRun& run : layout.glyphRuns())
                    for (const QPointF& at : run.positions())
                        places.insert(qRound((at.x() - line.horizontalAdvance()) * 64) & 63);
                if (places.size() > before) texts.append(text);
            }
    return texts;
}

TEST(TextRunCache, SetsTextsInBoxesFromTheirGlyphsAsDrawTextDrawsThem) {
    // Cells and footers: numbers of every character, and texts of their characters whose glyphs stand
    // at every 64th of a pixel across, right- or left-aligned in boxes of heights that put them at
    // several fractions of a pixel down, drawn a first time (the glyphs drawn alone, their pixels
    // taken) and a second (set from them), with pens on backgrounds that change from one drawing to the
    // next (a faint pen among them, and one a step from the background, whose glyphs reach pixels they
    // leave as they were), in fonts whose glyphs' inks stand apart and in fonts whose inks touch (a
    // narrow bold, an italic): drawText's pixels, also where a clip cuts the box, where the background
    // is not plain, on premultiplied pixels (a window's image under X) and in a recording of the
    // painting.
    QList<QFont> fonts = Fonts();
    QFont narrow(QStringLiteral("Liberation Sans Narrow"));
    narrow.setPixelSize(11);
    narrow.setBold(true);
    QFont italic(QStringLiteral("DejaVu Serif"));
    italic.setPixelSize(12);
    italic.setItalic(true);
    fonts << narrow << italic;
    struct Colours {
        QColor pen, background;
    };
    const QList<Colours> colours = {{Qt::black, Qt::white},
                                    {Qt::darkBlue, QColor(255, 255, 0)},
                                    {Qt::white, QColor(48, 140, 198)},
                                    {QColor(232, 232, 232), Qt::white},
                                    {QColor(152, 152, 152), QColor(151, 151, 151)}};
    const QStringList everyCharacter = {"0123456789", "-1.25E+03", "+4,07", "98765E-12", "1111", "7,7.7"};
    struct Ground {
        const char* what;
        std::function<void(QPainter&, const QRect& box)> lay;
    };
    const QList<Ground> grounds = {
        {"plain", [](QPainter&, const QRect&) {}},
        {"a clip through the box",
         [](QPainter& p, const QRect& box) { p.setClipRect(box.adjusted(9, 3, -9, 0)); }},
        {"a line across the background",
         [](QPainter& p, const QRect& box) { p.fillRect(QRect(0, box.center().y(), 190, 1), Qt::red); }}};
    struct Drawing {
        const char* what;
        Qt::Alignment align;
        std::function<void(TextRunCache&, QPainter&, const QRect&, Qt::Alignment, const QString&)> draw;
    };
    // (a cell whose number does not fit is drawn by drawText, as the grid draws it)
    const auto cell = [](TextRunCache& cache, QPainter& p, const QRect& box, Qt::Alignment align,
                         const QString& text) {
        if (!cache.DrawNumberInBox(p, QFontMetrics(p.font()), box, align, text))
            p.drawText(box, align | Qt::AlignVCenter, text);
    };
    const QList<Drawing> drawings = {{"a cell", Qt::AlignRight, cell},
                                     {"a cell on the left", Qt::AlignLeft, cell},
                                     {"a footer", Qt::AlignRight,
                                      [](TextRunCache& cache, QPainter& p, const QRect& box, Qt::Alignment,
                                         const QString& text) { cache.DrawRightInBox(p, box, text); }}};
    const QList<QRect> boxes = {QRect(4, 3, 180, 19), QRect(7, 2, 175, 22)};
    // Drawn by drawText and by the cache, on a background and ground of its own, recorded or not.
    auto check = [&](TextRunCache& cache, const QFont& font, const QString& text, const QRect& box,
                     const Drawing& drawing, const Ground& ground, bool recorded, const Colours& c,
                     QImage::Format format) {
        QImage want(190, 28, format);
        want.fill(c.background);
        QImage got = want.copy();
        for (QImage* image : {&want, &got}) {
            QPicture picture;
            QPainter p;
            if (recorded)
                p.begin(&picture);
            else
                p.begin(image);
            ground.lay(p, box);
            p.setFont(font);
            p.setPen(c.pen);
            if (image == &want)
                p.drawText(box, drawing.align | Qt::AlignVCenter, text);
            else
                drawing.draw(cache, p, box, drawing.align, text);
            p.end();
            if (recorded) {
                p.begin(image);
                p.drawPicture(0, 0, picture);
            }
        }
        return got == want;
    };
    for (const QFont& font : fonts) {
        QSet<int> places;
        const QStringList texts = TextsAtEveryPlace(font, places);
        if (font == QApplication::font()) {
            EXPECT_EQ(places.size(), 64);
        }
        TextRunCache cache;
        for (const QString& text : texts)
            for (const QRect& box : boxes)
                for (const Drawing& drawing : {drawings[0], drawings[2]})
                    for (int time = 1; time <= 2; ++time)
                        ASSERT_TRUE(check(cache, font, text, box, drawing, grounds[0], false, colours[0],
                                          QImage::Format_RGB32))
                            << '"' << text.toStdString() << "\" in " << font.toString().toStdString() << ", "
                            << drawing.what << " " << box.height() << " high, time " << time;
        // (the pixels' format is the loop's outermost but one: glyphs are kept for one format at a time)
        for (const Ground& ground : grounds)
            for (const char* how : {"", "premultiplied", "recorded"}) {
                const bool recorded = how == std::string("recorded");
                if (recorded && &ground != &grounds[0]) continue;
                const QImage::Format format = how == std::string("premultiplied")
                                                  ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_RGB32;
                for (const Drawing& drawing : drawings)
                    for (const QString& text : everyCharacter)
                        for (const QRect& box : boxes)
                            for (int time = 1; time <= 2; ++time)
                                for (const Colours& c : colours)
                                    ASSERT_TRUE(
                                        check(cache, font, text, box, drawing, ground, recorded, c, format))
                                        << '"' << text.toStdString() << "\" in "
                                        << font.toString().toStdString() << ", " << drawing.what << " "
                                        << box.height() << " high, " << ground.what << ", " << how
                                        << ", time " << time << ", " << c.pen.name().toStdString() << " on "
                                        << c.background.name().toStdString();
            }
    }
}

TEST(TextRunCache, SetsAGlyphReachingAnothersInkAsDrawTextDoes) {
    // A glyph's faintest edge may leave the plain background as it was and yet change a pixel of the
    // ink of the glyph before it (its colour a step from the pen's, as the blending rounds): texts of a
    // narrow bold font, in a pen a step from the background, where the pixels their glyphs give drawn
    // alone, each over those before it where they change none in common, are not those they give drawn
    // together, drawn in a box from the cache, give drawText's pixels.
    QFont narrow(QStringLiteral("Liberation Sans Narrow"));
    narrow.setPixelSize(11);
    narrow.setBold(true);
    const QColor pen(152, 152, 152), background(151, 151, 151);
    const QRect box(2, 2, 56, 20);
    auto drawn = [&](const QGlyphRun& run, const QPointF& at) {
        QImage image(60, 24, QImage::Format_RGB32);
        image.fill(background);
        QPainter p(&image);
        p.setPen(pen);
        p.drawGlyphRun(at, run);
        return image;
    };
    QStringList texts;
    const QString characters = QStringLiteral("0123456789-+.,E");
    for (const QString& end : {QString(), QStringLiteral("-"), QStringLiteral("+"), QStringLiteral(".")})
        for (const QChar a : characters)
            for (const QChar b : characters) {
                const QString text = QString(a) + b + end;
                QTextLayout layout(text, narrow);
                layout.beginLayout();
                const QTextLine line = layout.createLine();
                layout.endLayout();
                const QList<QGlyphRun> runs = layout.glyphRuns();
                if (runs.size() != 1) continue;
                // where a text right-aligned and centred up and down in the box stands
                const QPointF at(box.x() + box.width() - line.horizontalAdvance(),
                                 box.y() + (box.height() - line.height()) / 2);
                QImage alone(60, 24, QImage::Format_RGB32);
                alone.fill(background);
                bool apart = true;
                for (qsizetype i = 0; i < runs[0].glyphIndexes().size() && apart; ++i) {
                    QGlyphRun one = runs[0];
                    one.setGlyphIndexes({runs[0].glyphIndexes()[i]});
                    one.setPositions({runs[0].positions()[i]});
                    const QImage glyph = drawn(one, at);
                    for (int y = 0; y < glyph.height(); ++y)
                        for (int x = 0; x < glyph.width(); ++x) {
                            if (glyph.pixel(x, y) == background.rgb()) continue;
                            apart = apart && alone.pixel(x, y) == background.rgb();
                            alone.setPixel(x, y, glyph.pixel(x, y));
                        }
                }
                if (apart && alone != drawn(runs[0], at)) texts.append(text);
            }
    ASSERT_FALSE(texts.isEmpty()) << "no glyph reaches another's ink";
    TextRunCache cache;
    for (const QString& text : texts)
        for (int time = 1; time <= 2; ++time) {
            QImage want(60, 24, QImage::Format_RGB32);
            want.fill(background);
            QImage got = want.copy();
            for (QImage* image : {&want, &got}) {
                QPainter p(image);
                p.setFont(narrow);
                p.setPen(pen);
                if (image == &want)
                    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
                else
                    ASSERT_TRUE(cache.DrawNumberInBox(p, QFontMetrics(narrow), box, Qt::AlignRight, text));
            }
            EXPECT_EQ(got, want) << '"' << text.toStdString() << "\", time " << time;
        }
}

// Cells of numbers on a widget placed within its window, each filled and its number drawn in the
// pen given, by drawText or from the cache.
class NumberCells : public QWidget {
public:
    explicit NumberCells(QWidget* parent) : QWidget(parent) {}
    QStringList numbers;
    QColor pen = Qt::black;
    bool cached = false;
    TextRunCache cache;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(pen);
        const QFontMetrics fm(font());
        for (int i = 0; i < numbers.size(); ++i) {
            const QRect cell(0, i * 20, width(), 20);
            p.fillRect(cell, Qt::white);
            const QRect room = cell.adjusted(3, 0, -3, 0);
            if (!cached || !cache.DrawNumberInBox(p, fm, room, Qt::AlignRight, numbers[i]))
                p.drawText(room, Qt::AlignRight | Qt::AlignVCenter, numbers[i]);
        }
    }
};

TEST(TextRunCache, SetsCellsOnAWidgetAsDrawTextDrawsThem) {
    // A widget's painter paints into its window's image, its place within the window a move by whole
    // pixels: its cells drawn from the cache (twice: the glyphs' pixels taken, then set) show what
    // drawText shows, in a paint of the whole widget and in one of a region cutting through the cells
    // in two places, where what lies outside the region stays as it was (blank).
    QWidget window;
    window.resize(200, 120);
    auto* cells = new NumberCells(&window);
    cells->setGeometry(17, 9, 150, 100);
    cells->numbers = {"12.5", "-0,25", "1E+06", "7.125", "123456"};
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto shown = [&] {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    cells->repaint();
    const QImage drawn = shown();
    cells->cached = true;
    for (int time = 1; time <= 2; ++time) {
        cells->repaint();
        EXPECT_EQ(shown(), drawn) << "time " << time;
    }
    // The cells painted blank, then their numbers painted within the region alone.
    const QRegion region = QRegion(0, 0, 130, 32) + QRegion(135, 45, 15, 40);
    ASSERT_GT(region.rectCount(), 1);
    const QStringList numbers = cells->numbers;
    auto partly = [&](bool cached) {
        cells->numbers = QStringList(numbers.size(), QString());
        cells->repaint();
        cells->numbers = numbers;
        cells->cached = cached;
        cells->repaint(region);
        return shown();
    };
    const QImage drawnPartly = partly(false);
    for (int time = 1; time <= 2; ++time) EXPECT_EQ(partly(true), drawnPartly) << "time " << time;
}

TEST(TextRunCache, ANumberInABoxJustFilledHasDrawTextsPixels) {
    // A number drawn into a cell said to be just filled with one colour has drawText's pixels: where the
    // cell holds every pixel its glyphs reach and the colour is the one under them, and where something
    // else lies under them (a line across the number outside the part said to be filled, or under a cell
    // said to be filled with a colour other than the one under its first glyph).
    const QString text = QStringLiteral("8888.25");
    const QRect box(10, 4, 150, 22);
    TextRunCache cache(1);
    // (the glyphs kept first, drawn on plain white)
    {
        QImage image(200, 32, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::darkBlue);
        ASSERT_TRUE(
            cache.DrawNumberInBox(p, QFontMetrics(p.font()), box, Qt::AlignVCenter | Qt::AlignLeft, text));
    }
    const int across = box.left() + QFontMetrics(QApplication::font()).horizontalAdvance(text) * 3 / 4;
    const struct {
        const char* name;
        bool line;
        QRect filled;
        QColor colour;
    } cases[] = {
        {"the cell filled white", false, box, Qt::white},
        {"a line across, right of the part said to be filled", true,
         box.adjusted(0, 0, -(box.right() - across + 1), 0), Qt::white},
        {"a line across, the cell said to be filled grey", true, box, Qt::gray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage want(200, 32, QImage::Format_RGB32);
        want.fill(Qt::white);
        if (c.line) {
            QPainter line(&want);
            line.fillRect(QRect(across, 0, 1, 32), Qt::black);
        }
        QImage got = want.copy();
        {
            QPainter p(&want);
            p.setPen(Qt::darkBlue);
            p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, text);
        }
        QPainter p(&got);
        p.setPen(Qt::darkBlue);
        const bool drawn =
            cache.DrawNumberInBox(p, QFontMetrics(p.font()), box, Qt::AlignVCenter | Qt::AlignLeft, text,
                                  c.filled, c.colour.rgba());
        p.end();
        EXPECT_TRUE(drawn);
        EXPECT_EQ(got, want);
    }
}

}  // namespace
