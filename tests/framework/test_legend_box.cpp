// The legend box drawn over a sensor window's plot: which series get a row, its size and colours, and
// the field too small for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <vector>

#include "TCanvas.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tLegendBox.h"

namespace {

struct LegendBoxTest : ::testing::Test {
    LegendBoxTest() : plot(nullptr) { plot.resize(400, 300); }
    Tsp_XYLine* AddLine(const QString& legend, int points, bool active = true) {
        auto* line = new Tsp_XYLine(&plot);
        line->SetPlot(&plot);
        line->SetLegend(legend);
        line->SetActive(active);
        for (int i = 0; i < points; ++i) line->AddXY(i, i);
        return line;
    }
    // Draws the box on a white picture of the plot's size; the box it reports.
    QRect DrawOn(QImage& image) {
        image = QImage(plot.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(painter);
        return tLegendBox::Draw(&plot, canvas);
    }
    Tsp_XYPlot plot;
};

}  // namespace

TEST_F(LegendBoxTest, ARowForEveryActiveSeriesWithPoints) {
    AddLine(QStringLiteral(" Датчик 0 [0 .. 100]"), 3);
    AddLine(QStringLiteral("empty"), 0);
    AddLine(QStringLiteral("hidden"), 3, false);
    AddLine(QStringLiteral(" long legend of the second row"), 1);
    QImage image;
    const QRect box = DrawOn(image);
    ASSERT_FALSE(box.isEmpty());

    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    TCanvas c(p);
    c.Font = plot.font();
    const int h = c.TextHeight(QStringLiteral("|")) + 2;
    const int widest = c.TextWidth(QStringLiteral(" long legend of the second row"));
    const QRect field = plot.FieldRect();
    EXPECT_EQ(box, QRect(field.left() + 6, field.top() + 6, widest + h / 2 + h + 8, 2 * h));
    EXPECT_EQ(QColor(image.pixel(box.topLeft())), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(box.right() - 2, box.bottom() - 1)), QColor(192, 192, 192));
}

TEST_F(LegendBoxTest, NothingWithoutRowsOrRoom) {
    AddLine(QStringLiteral("empty"), 0);
    QImage image;
    EXPECT_TRUE(DrawOn(image).isEmpty());

    for (int i = 0; i < 40; ++i) AddLine(QStringLiteral("row %1").arg(i), 1);
    EXPECT_TRUE(DrawOn(image).isEmpty());
    EXPECT_EQ(QColor(image.pixel(plot.FieldRect().topLeft() + QPoint(7, 7))), QColor(Qt::white));
}

// The box keeps off the curves it names: a line through the asked corner sends it to the next corner
// clockwise that the curves leave free; curves through every corner leave no room for it.
// No point of a curve, nor a line between two points, lies inside the box it stands in.
TEST_F(LegendBoxTest, StandsInACornerTheCurvesLeaveFree) {
    const QRect field = plot.FieldRect();
    const auto inside = [&](const QRect& box, Tsp_XYLine* line) {
        const Tsp_Axis::Map mx = plot.BottomAxis()->Mapping(field), my = plot.LeftAxis()->Mapping(field);
        // the line sampled every tenth of a unit, as drawn between its points
        for (int i = 1; i < line->Count(); ++i)
            for (int k = 0; k <= 10; ++k) {
                const double x = line->X(i - 1) + (line->X(i) - line->X(i - 1)) * k / 10;
                const double y = line->Y(i - 1) + (line->Y(i) - line->Y(i - 1)) * k / 10;
                if (box.contains(QPointF(mx(x), my(y)).toPoint())) return true;
            }
        return false;
    };
    struct Case {
        const char* name;
        std::vector<QPointF> points;
        tLegendCorner asked;
        bool (*expected)(const QRect& box, const QRect& field);
    };
    const auto left = [](const QRect& b, const QRect& f) { return b.left() == f.left() + 6; };
    const auto topRight = [](const QRect& b, const QRect& f) {
        return b.right() == f.left() + f.width() - 7 && b.top() == f.top() + 6;
    };
    const auto bottomLeft = [](const QRect& b, const QRect& f) {
        return b.left() == f.left() + 6 && b.bottom() == f.top() + f.height() - 7;
    };
    const Case cases[] = {
        // falling from the top left corner: the top right one is free
        {"falling", {{0, 10}, {10, 0}}, tLegendCorner::TopLeft, topRight},
        // rising from the bottom left: the asked top left corner is free
        {"rising", {{0, 0}, {10, 10}}, tLegendCorner::TopLeft, left},
        // along the top: the bottom corners are free, the first clockwise from top right is bottom right
        {"along the top", {{0, 9.5}, {10, 9.5}}, tLegendCorner::TopRight,
         [](const QRect& b, const QRect& f) { return b.bottom() == f.top() + f.height() - 7 && b.left() > f.left() + 6; }},
        // a rising line asked for the top right corner from the bottom right: bottom right is crossed
        // by nothing, so it stays there
        {"rising, bottom right", {{0, 0}, {10, 10}}, tLegendCorner::BottomRight,
         [](const QRect& b, const QRect& f) { return b.left() > f.left() + 6 && b.bottom() == f.top() + f.height() - 7; }},
        // along the right edge and the top: the bottom left is free
        {"top and right", {{0, 9.5}, {9.5, 9.5}, {9.5, 0}}, tLegendCorner::TopLeft, bottomLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qDeleteAll(plot.findChildren<Tsp_XYLine*>());
        Tsp_XYLine* line = AddLine(QStringLiteral(" curve"), 0);
        for (const QPointF& p : c.points) line->AddXY(p.x(), p.y());
        QImage image = QImage(plot.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(painter);
        const QRect box = tLegendBox::Draw(&plot, canvas, c.asked, false);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_TRUE(c.expected(box, field)) << box.x() << "," << box.y() << " " << box.width() << "x"
                                            << box.height() << " in " << field.x() << "," << field.y() << " "
                                            << field.width() << "x" << field.height();
        EXPECT_FALSE(inside(box, line));
    }
    // A curve through all four corners: no box at all (it would cover the curve wherever it stood).
    qDeleteAll(plot.findChildren<Tsp_XYLine*>());
    Tsp_XYLine* frame = AddLine(QStringLiteral(" frame"), 0);
    for (const QPointF& p : {QPointF(0.5, 0.5), QPointF(0.5, 9.5), QPointF(9.5, 9.5), QPointF(9.5, 0.5), QPointF(0.5, 0.5)})
        frame->AddXY(p.x(), p.y());
    QImage image;
    EXPECT_TRUE(DrawOn(image).isEmpty());
    EXPECT_EQ(QColor(image.pixel(field.topLeft() + QPoint(30, 8))), QColor(Qt::white));
}

// A plot whose legend must show (the processing window's chart, whose legend names the fitted curve's
// equation): where the curves pass through every corner, the box stands in the corner where it covers
// the fewest of their points, the first such going round clockwise from the asked one.
TEST_F(LegendBoxTest, MustShowStandsWhereItCoversLeast) {
    const QRect field = plot.FieldRect();
    struct Case {
        const char* name;
        std::vector<QPointF> crowded;  // corners where a second curve has a cluster of points
        tLegendCorner asked;
        tLegendCorner expected;
    };
    const Case cases[] = {
        {"the frame alone", {}, tLegendCorner::TopRight, tLegendCorner::TopRight},
        {"clusters in three corners",
         {{1, 9}, {9, 9}, {9, 1}},
         tLegendCorner::TopLeft,
         tLegendCorner::BottomLeft},
        {"clusters in two corners", {{1, 9}, {9, 9}}, tLegendCorner::TopLeft, tLegendCorner::BottomRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qDeleteAll(plot.findChildren<Tsp_XYLine*>());
        Tsp_XYLine* frame = AddLine(QStringLiteral(" frame"), 0);
        for (const QPointF& p :
             {QPointF(0.5, 0.5), QPointF(0.5, 9.5), QPointF(9.5, 9.5), QPointF(9.5, 0.5), QPointF(0.5, 0.5)})
            frame->AddXY(p.x(), p.y());
        Tsp_XYLine* cloud = AddLine(QStringLiteral(" Y=2.00·X+1.00"), 0);
        for (const QPointF& at : c.crowded)
            for (int i = 0; i < 25; ++i) cloud->AddXY(at.x() + (i % 5) * 0.1, at.y() - (i / 5) * 0.1);
        if (c.crowded.empty()) cloud->AddXY(5, 5);
        QImage image(plot.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(painter);
        EXPECT_TRUE(tLegendBox::Draw(&plot, canvas, c.asked, false).isEmpty());
        const QRect box = tLegendBox::Draw(&plot, canvas, c.asked, false, false, tLegendCrowded::Least);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_EQ(tLegendBox::ShownAt(&plot), box);
        const bool right = c.expected == tLegendCorner::TopRight || c.expected == tLegendCorner::BottomRight;
        const bool bottom =
            c.expected == tLegendCorner::BottomRight || c.expected == tLegendCorner::BottomLeft;
        EXPECT_EQ(box.left() == field.left() + 6, !right);
        EXPECT_EQ(box.top() == field.top() + 6, !bottom);
        EXPECT_EQ(QColor(image.pixel(box.right() - 2, box.bottom() - 1)), QColor(192, 192, 192));
    }
}
