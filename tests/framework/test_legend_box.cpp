// The legend box drawn over a sensor window's plot: which series get a row, its size and colours, and
// the field too small for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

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
