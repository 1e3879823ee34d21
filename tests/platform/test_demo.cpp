// Draws a plot with a few lines, markers and a legend, and a grid with footers, on the offscreen
// platform, and saves both as pictures for a person to look at (build/tests/platform/demo/).
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTableView>
#include <cmath>

#include "TCanvas.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvLabel.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

// The legend box the windows draw in their after-drawing handler.
void DrawLegend(Tsp_XYPlot* plot, TCanvas& canvas) {
    // Works in two passes over the series: the first measures the widest legend and counts the
    // rows, because the box has to be filled before any text is drawn on it.
    const QRect field = plot->FieldRect();
    const int rowH = canvas.TextHeight("Wg") + 2;
    int width = 0, rows = 0;
    for (int i = 0; i < plot->SeriesCount(); ++i) {
        auto* s = plot->Series(i);
        // The second loop must skip by this same test, or the rows drawn no longer match the
        // height counted here.
        if (!s->Active() || s->Count() == 0) continue;
        width = std::max(width, canvas.TextWidth(s->Legend()));
        ++rows;
    }
    // The extra 40 pixels of width are the 36 left of the text plus 4 after it; the extra 4 of
    // height are 2 above and 2 below the rows. With a widest text of 50 and two rows of 17 the box
    // is 90 by 38.
    const QRect box(field.right() - 6 - (width + 40), field.top() + 6, width + 40, rows * rowH + 4);
    canvas.Brush = QBrush(Qt::white);
    canvas.Pen = QPen(Qt::black);
    canvas.Rectangle(box);
    int y = box.top() + 2;
    for (int i = 0; i < plot->SeriesCount(); ++i) {
        auto* s = plot->Series(i);
        if (!s->Active() || s->Count() == 0) continue;
        // The marker takes 28 pixels from offset 4, so it ends at 32 and leaves a gap of 4 before
        // the text at 36.
        s->DrawLegendMarker(canvas, QRect(box.left() + 4, y, 28, rowH));
        // The marker is drawn on this same canvas, so the brush is set for the text on every pass,
        // not once before the loop.
        canvas.Brush = Qt::NoBrush;
        canvas.TextOut(box.left() + 36, y + 1, s->Legend());
        y += rowH;
    }
}

TEST(Demo, PlotAndGridPictures) {
    // Saving a picture does not create folders, so without this both saves below would fail on a
    // fresh build.
    QDir().mkpath(TARVEL_DEMO_DIR);

    QWidget window;
    auto* plot = new Tsp_XYPlot(&window);
    plot->setObjectName("Plot0");
    plot->resize(640, 400);
    plot->BottomAxis()->SetCaption("t, с");
    plot->BottomAxis()->SetMinMax(0, 10);
    plot->BottomAxis()->SetTicksCount(11);
    plot->LeftAxis()->SetCaption("U, В");
    plot->LeftAxis()->SetMinMax(-1.5, 1.5);
    plot->LeftAxis()->SetTicksCount(7);
    plot->LeftAxis()->SetLabelFormat("###0.0#");
    plot->RightAxis()->SetCaption("a, м/с²");
    plot->RightAxis()->SetMinMax(0, 100);
    const QColor colours[] = {QColor(Qt::red), QColor(Qt::blue), QColor(0, 128, 0)};
    const char* legends[] = {"Канал 1", "Канал 2", "Ускорение"};
    for (int j = 0; j < 3; ++j) {
        auto* line = new Tsp_XYLine(&window);
        line->setObjectName(QString("Line%1").arg(j));
        line->SetPlot(plot);
        line->SetLegend(legends[j]);
        line->SetLineAttr({colours[j], 2, Qt::SolidLine, true});
        if (j == 2) {
            line->SetYAxis(Tsp_Axis::akRight);
            line->SetPointAttr({ptRectangle, 7, 7, Qt::yellow, colours[j], Qt::SolidPattern, true});
            // Runs from 5 at k = 0 to 89 at k = 10, which fits the right axis (0 to 100) but would
            // leave the left one (-1.5 to 1.5).
            for (int k = 0; k <= 10; ++k) line->AddXY(k, 5 + 8 * k + (k % 3) * 4);
        } else {
            // 200001 points on a plot 640 pixels wide put over 300 on each pixel column, so the
            // picture also shows how dense data is drawn.
            for (int k = 0; k <= 200000; ++k) {
                const double t = k * 10.0 / 200000;
                line->AddXY(t, std::sin(t * (j + 1)) * std::exp(-t / 8) + 0.05 * std::sin(t * 400));
            }
        }
    }
    auto* moving = new Tsp_LineMarker(&window);
    moving->setObjectName("LineMarker0");
    moving->SetPlot(plot);
    moving->SetPen(QPen(QColor(255, 255, 0), 2));
    moving->SetPosition(3.2);
    auto* zero = new Tsp_LineMarker(&window);
    zero->setObjectName("ZeroLine");
    zero->SetPlot(plot);
    zero->SetOrientation(Tsp_LineMarker::moHorizontal);
    zero->SetWhenDraw(Tsp_PlotMarker::wdBeforeSeries);
    zero->SetPen(QPen(Qt::black, 1, Qt::DashLine));
    zero->SetPosition(0);
    // Must be set before the grab below, which is when the plot is drawn.
    plot->OnDrawEnd = [](Tsp_XYPlot* p, TCanvas& c) { DrawLegend(p, c); };
    const QImage plotPicture = plot->GrabBitmap();
    ASSERT_TRUE(plotPicture.save(TARVEL_DEMO_DIR "/plot.png"));

    QWidget gridWindow;
    gridWindow.resize(520, 260);
    auto* layout = new QHBoxLayout(&gridWindow);
    auto* label = new TJvLabel("Канал 1 (0 .. 10)", &gridWindow);
    label->SetAngle(90);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* table = new TJvMemoryData(&gridWindow);
    auto* source = new TJvDataSource(&gridWindow);
    auto* grid = new TDBGridEh(&gridWindow);
    layout->addWidget(grid);
    table->AddFieldDef("Inc", ftAutoInc);
    table->AddFieldDef("_T_", ftFloat);
    table->AddFieldDef("_U_", ftFloat);
    table->Fields(0)->SetDisplayLabel("№");
    table->Fields(1)->SetDisplayLabel("t, с");
    table->Fields(2)->SetDisplayLabel("U, В");
    table->Fields(2)->SetDisplayFormat("0.000");
    source->SetDataSet(table);
    grid->SetDataSource(source);
    table->Open();
    double sum = 0;
    // Field 0 is the auto-increment one and is left unset. The sines of 0, 0.5, 1, 1.5 and 2 add
    // up to about 3.228.
    for (int k = 0; k < 5; ++k) {
        table->Append();
        table->Fields(1)->SetAsFloat(k * 0.5);
        table->Fields(2)->SetAsFloat(std::sin(k * 0.5));
        sum += std::sin(k * 0.5);
        table->Post();
    }
    grid->SetFooterRowCount(2);
    // QString::number writes a point whatever the locale, hence the replacement: 3.228 / 5 is
    // shown as "0,646".
    grid->Columns(2)->Footers(0).Value = QString::number(sum / 5, 'f', 3).replace('.', ',');
    grid->Columns(1)->Footers(0).Value = "Среднее";
    grid->Columns(1)->Footers(1).Value = "Ошибка";
    grid->Columns(2)->Footers(1).Value = "0,123";
    grid->SetAutoFitColWidths(true);
    gridWindow.show();
    const QImage gridPicture = gridWindow.grab().toImage();
    ASSERT_TRUE(gridPicture.save(TARVEL_DEMO_DIR "/grid.png"));
    // Only the five posted records count as model rows; the two footer rows must not.
    EXPECT_EQ(grid->View()->model()->rowCount(), 5);
}

}  // namespace
