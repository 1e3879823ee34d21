#include "tChartLegend.h"

#include <QRect>
#include <algorithm>
#include <vector>

#include "TCanvas.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

tLegendCorner LegendCornerOf(int position) {
    switch (position) {
        case 1:
            return tLegendCorner::TopRight;
        case 2:
            return tLegendCorner::BottomRight;
        case 3:
            return tLegendCorner::BottomLeft;
        default:
            return tLegendCorner::TopLeft;
    }
}

void DrawChartLegendBox(Tsp_XYPlot* plot, TCanvas& canvas, tLegendCorner corner, bool fillFirst) {
    if (!plot) return;
    canvas.Font = plot->font();
    std::vector<Tsp_XYDataSeries*> rows;
    int widest = 0;
    for (int i = 0; i < plot->SeriesCount(); ++i) {
        Tsp_XYDataSeries* s = plot->Series(i);
        if (!s || !s->Active() || s->Count() == 0) continue;
        rows.push_back(s);
        widest = std::max(widest, canvas.TextWidth(s->Legend()));
    }
    if (rows.empty()) return;
    const int h = canvas.TextHeight(QStringLiteral("|")) + 2;
    const int width = widest + h + h / 2 + 8;
    const int height = h * static_cast<int>(rows.size());
    const QRect field = plot->FieldRect();
    // Right and bottom edges of the field as the original field rectangle gives them (exclusive).
    const int right = field.left() + field.width();
    const int bottom = field.top() + field.height();
    int left = field.left() + 6;
    int top = field.top() + 6;
    switch (corner) {
        case tLegendCorner::TopRight:
            left = right - 6 - width;
            break;
        case tLegendCorner::BottomRight:
            left = right - 6 - width;
            top = bottom - 6 - height;
            break;
        case tLegendCorner::BottomLeft:
            top = bottom - 6 - height;
            break;
        case tLegendCorner::TopLeft:
            break;
    }
    if (left < field.left() - 2 || top + height > bottom - 2) return;
    const QRect box(left, top, width, height);
    canvas.Brush = QBrush(QColor(0xC0, 0xC0, 0xC0));
    canvas.Pen = QPen(Qt::black, 1, Qt::SolidLine);
    if (fillFirst) canvas.FillRect(box);
    canvas.Rectangle(box);
    QRect cell(box.left() + 1, box.top() + 1, h + h / 2 + 1, h - 2);
    for (Tsp_XYDataSeries* s : rows) {
        s->DrawLegendMarker(canvas, cell);
        canvas.Brush = Qt::NoBrush;
        canvas.TextOut(cell.left() + cell.width() + 2, cell.top(), s->Legend());
        cell.translate(0, h);
    }
}
