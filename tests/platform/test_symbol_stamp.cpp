#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <random>
#include <vector>

#include "SymbolStamp.h"
#include "TCanvas.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// The points drawn on an image whose pixels the symbols are set in directly (32-bit pixels) and on
// one of another format, which the painter draws on itself: each pixel of the first against the
// second's. The first draw is checked to go through the stamp where the pen and brush allow it.
void ExpectSameAsThePainters(const Tsp_XYLine& line, const QRect& field, QSize size, bool stamped) {
    QImage direct(size, QImage::Format_RGB32), painted(size, QImage::Format_RGBX8888);
    {
        QPainter probe(&direct);
        probe.setPen(QPen(line.PointAttr().BorderColor, 1));
        probe.setBrush(QBrush(line.PointAttr().Color, line.PointAttr().BrushStyle));
        EXPECT_EQ(SymbolStamp::For(probe).has_value(), stamped);
    }
    for (QImage* image : {&direct, &painted}) {
        image->fill(QColor(240, 240, 220));
        QPainter p(image);
        line.Draw(p, field);
    }
    const QImage expected = painted.convertToFormat(QImage::Format_RGB32);
    if (direct == expected) return;
    int differ = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (direct.pixel(x, y) != expected.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
    ADD_FAILURE() << differ << " pixels differ, the first at " << first.x() << ", " << first.y();
}

// A point as the processing charts draw one with error bars: its ellipse in the 5x5 box about it, then
// a level bar from level0 to level1 and an upright one from upright0 to upright1. Through the canvas's
// stamp where it has one (then true), else on its painter with its pen and brush.
bool DrawWithBars(TCanvas& canvas, QPoint at, QPoint level0, QPoint level1, QPoint upright0,
                  QPoint upright1) {
    auto ellipse = [](QPainter& p, const QRect& b) {
        p.drawEllipse(QRect(b.x(), b.y(), b.width() - 1, b.height() - 1));
    };
    const QRect box(at.x() - 2, at.y() - 2, 5, 5);
    if (SymbolStamp* stamp = canvas.Stamp()) {
        stamp->Symbol(SymbolStamp::kHandlerShapes, box, ellipse);
        stamp->Line(level0, level1);
        stamp->Line(upright0, upright1);
        return true;
    }
    canvas.Painter().setPen(canvas.Pen);
    canvas.Painter().setBrush(canvas.Brush);
    ellipse(canvas.Painter(), box);
    canvas.Painter().drawLine(level0, level1);
    canvas.Painter().drawLine(upright0, upright1);
    return false;
}

struct Chart : ::testing::Test {
    QWidget window;
    Tsp_XYPlot* plot = new Tsp_XYPlot(&window);
    Tsp_XYLine* line = new Tsp_XYLine(&window);
    QRect field;
    void SetUp() override {
        plot->resize(300, 220);
        line->SetPlot(plot);
        plot->LeftAxis()->SetMinMax(0, 10);
        plot->BottomAxis()->SetMinMax(0, 100);
        field = plot->FieldRect();
        // Points strewn over the field and beyond it, and rows of points along each of its edges, a
        // pixel apart from six pixels out to six in.
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> x(-8, 108), y(-0.8, 10.8);
        for (int i = 0; i < 300; ++i) line->AddXY(x(rng), y(rng));
        const Tsp_Axis* bottom = plot->BottomAxis();
        const Tsp_Axis* left = plot->LeftAxis();
        for (int d = -6; d <= 6; ++d) {
            for (int along = 0; along < 5; ++along) {
                const int px = field.left() + field.width() * (2 * along + 1) / 10;
                const int py = field.top() + field.height() * (2 * along + 1) / 10;
                const double ax = bottom->ValueFromPixel(px), ay = left->ValueFromPixel(py);
                line->AddXY(bottom->ValueFromPixel(field.left() + d), ay);
                line->AddXY(bottom->ValueFromPixel(field.right() - d), ay);
                line->AddXY(ax, left->ValueFromPixel(field.top() + d));
                line->AddXY(ax, left->ValueFromPixel(field.bottom() - d));
            }
        }
    }
};

// Every symbol kind in sizes odd, even, flat and one pixel, with a filled, a hollow and a hatched brush,
// opaque and translucent: the symbols set directly have the painter's pixels, at the field's edges too.
TEST_F(Chart, SymbolsSetDirectlyHaveThePaintersPixels) {
    struct Look {
        QColor fill, border;
        Qt::BrushStyle brush;
        bool stamped;
    };
    const Look looks[] = {{Qt::red, Qt::blue, Qt::SolidPattern, true},
                          {Qt::green, Qt::darkMagenta, Qt::NoBrush, true},
                          {Qt::yellow, Qt::black, Qt::DiagCrossPattern, false},
                          {QColor(0, 0, 255, 128), Qt::black, Qt::SolidPattern, false}};
    for (TPointKind kind : {ptEllipse, ptRectangle, ptTriangle, ptDiagCross, ptCustom})
        for (QSize size : {QSize(5, 5), QSize(4, 6), QSize(9, 3), QSize(1, 1), QSize(12, 12)})
            for (const Look& look : looks) {
                // (the painter draws what the stamp leaves to it alike in every size)
                if (!look.stamped && size != QSize(5, 5)) continue;
                SCOPED_TRACE(testing::Message()
                             << "kind " << kind << ", " << size.width() << "x" << size.height() << ", brush "
                             << look.brush << " alpha " << look.fill.alpha());
                line->SetPointAttr(
                    {kind, size.width(), size.height(), look.fill, look.border, look.brush, true});
                ExpectSameAsThePainters(*line, field, plot->size(), look.stamped);
            }
}

// A custom point drawn as the processing charts draw one with error bars (its ellipse, then a level and
// an upright bar through it), through the canvas's stamp where it has one: bars of no length, short,
// crossing the field's edges and reaching far beyond the image, each set as the painter draws it.
TEST_F(Chart, CustomPointsWithBarsSetDirectlyHaveThePaintersPixels) {
    for (double bar : {0.0, 0.4, 7.0, 60.0, 1e9}) {
        SCOPED_TRACE(testing::Message() << "bar " << bar);
        int stamps = 0;
        line->SetPointAttr({ptCustom, 5, 5, Qt::red, Qt::darkBlue, Qt::SolidPattern, true});
        line->OnDrawCustomPoint = [&](Tsp_XYDataSeries* s, TCanvas& canvas, QPoint at, double x, double y,
                                      int64_t) {
            const QPoint left(s->XAxis()->PixelFromValue(x - bar), at.y()),
                right(s->XAxis()->PixelFromValue(x + bar), at.y());
            const QPoint top(at.x(), s->YAxis()->PixelFromValue(y + bar / 10)),
                bottom(at.x(), s->YAxis()->PixelFromValue(y - bar / 10));
            if (DrawWithBars(canvas, at, right, left, top, bottom)) ++stamps;
        };
        ExpectSameAsThePainters(*line, field, plot->size(), true);
        EXPECT_GT(stamps, 0);
    }
}

// A drawing of the custom points for a whole pass: asked for once each time the series is drawn, with
// the series' point pen and brush on its canvas, it sets the pixels the point-by-point handler sets,
// through the stamp and through the painter alike.
TEST_F(Chart, CustomPointsPassDrawsAsThePointByPointHandler) {
    line->SetPointAttr({ptCustom, 5, 5, Qt::red, Qt::darkBlue, Qt::SolidPattern, true});
    auto point = [](TCanvas& canvas, QPoint at) {
        DrawWithBars(canvas, at, at - QPoint(6, 0), at + QPoint(6, 0), at - QPoint(0, 4), at + QPoint(0, 4));
    };
    auto drawn = [&](QImage::Format format) {
        QImage image(plot->size(), format);
        image.fill(QColor(240, 240, 220));
        QPainter p(&image);
        line->Draw(p, field);
        return image;
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        line->OnCustomPointsPass = nullptr;
        line->OnDrawCustomPoint = [&](Tsp_XYDataSeries*, TCanvas& canvas, QPoint at, double, double,
                                      int64_t) { point(canvas, at); };
        const QImage byPoint = drawn(format);
        int passes = 0;
        line->OnDrawCustomPoint = nullptr;
        line->OnCustomPointsPass = [&](Tsp_XYDataSeries* s, TCanvas& canvas) {
            ++passes;
            EXPECT_EQ(s, line);
            EXPECT_EQ(canvas.Pen.color(), QColor(Qt::darkBlue));
            EXPECT_EQ(canvas.Brush.color(), QColor(Qt::red));
            return [&point, &canvas](const tCustomPoint* points, int count) {
                for (int k = 0; k < count; ++k) point(canvas, points[k].pixel);
            };
        };
        EXPECT_TRUE(drawn(format) == byPoint);
        EXPECT_EQ(passes, 1);
    }
}

// A pass that gathers its points through the stamp (each an ellipse whose border and fill differ in
// colour, then bars of lengths that differ from point to point) sets the pixels the painter sets
// drawing the points one after another, at the field's edges too: where symbols and bars overlap, the
// later one's. A bar only the painter draws (slanted) ends the gathering there; the points before it
// and after it are drawn as well.
TEST_F(Chart, GatheredPointsHaveThePaintersPixels) {
    line->SetPointAttr({ptCustom, 5, 5, Qt::red, Qt::darkBlue, Qt::SolidPattern, true});
    for (int slanted : {0, 150}) {
        SCOPED_TRACE(testing::Message() << "slanted bar at point " << slanted);
        int gathered = 0, tilted = 0;
        line->OnCustomPointsPass = [&](Tsp_XYDataSeries*, TCanvas& canvas) {
            if (SymbolStamp* stamp = canvas.Stamp()) {
                stamp->Gather();
                ++gathered;
            }
            return [&canvas, &tilted, slanted](const tCustomPoint* points, int count) {
                for (int k = 0; k < count; ++k) {
                    const QPoint at = points[k].pixel;
                    const int64_t stored = points[k].stored;
                    const int level = int(stored % 7) * 3, upright = int(stored % 5) * 4;
                    const bool slant = stored == slanted && slanted > 0;
                    tilted += int(slant && canvas.Stamp());
                    const QPoint tilt(0, slant ? 3 : 0);
                    DrawWithBars(canvas, at, at - QPoint(level, 0) - tilt, at + QPoint(level, 0),
                                 at - QPoint(0, upright), at + QPoint(0, upright));
                }
            };
        };
        ExpectSameAsThePainters(*line, field, plot->size(), true);
        EXPECT_EQ(gathered, 1);
        EXPECT_EQ(tilted, slanted > 0 ? 1 : 0);
    }
}

}  // namespace
