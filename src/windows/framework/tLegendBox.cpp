#include "tLegendBox.h"

#include <algorithm>
#include <vector>

#include "TCanvas.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

QRect tLegendBox::Draw(Tsp_XYPlot* plot, TCanvas& canvas) {
    return Draw(plot, canvas, tLegendCorner::TopLeft, false);
}

QRect tLegendBox::DrawWithLegendText(Tsp_XYPlot* plot, TCanvas& canvas) {
    return Draw(plot, canvas, tLegendCorner::TopLeft, false, true);
}

QRect tLegendBox::Draw(Tsp_XYPlot* plot, TCanvas& canvas, tLegendCorner corner, bool fillFirst,
                       bool textOnly) {
    if (!plot) return {};
    canvas.Font = plot->font();
    std::vector<Tsp_XYDataSeries*> rows;
    int widest = 0;
    for (int i = 0; i < plot->SeriesCount(); ++i) {
        Tsp_XYDataSeries* s = plot->Series(i);
        if (!s || !s->Active() || s->Count() == 0 || (textOnly && s->Legend().isEmpty())) continue;
        rows.push_back(s);
        widest = std::max(widest, canvas.TextWidth(s->Legend()));
    }
    if (rows.empty()) return {};
    const int h = canvas.TextHeight(QStringLiteral("|")) + 2;
    const int half = h / 2;
    const int width = widest + half + h + 8;
    const int height = h * static_cast<int>(rows.size());
    const QRect field = plot->FieldRect();
    // Right and bottom edges of the field as its rectangle gives them (exclusive).
    const int right = field.left() + field.width();
    const int bottom = field.top() + field.height();
    int left = field.left() + 6;
    int top = field.top() + 6;
    if (corner == tLegendCorner::TopRight || corner == tLegendCorner::BottomRight) left = right - 6 - width;
    if (corner == tLegendCorner::BottomRight || corner == tLegendCorner::BottomLeft)
        top = bottom - 6 - height;
    if (left < field.left() - 2 || top + height > bottom - 2) return {};
    const QRect box(left, top, width, height);
    canvas.Brush = QBrush(QColor(192, 192, 192));
    canvas.Pen = QPen(Qt::black, 1, Qt::SolidLine);
    if (fillFirst) canvas.FillRect(box);
    canvas.Rectangle(box);
    QRect cell(box.left() + 1, box.top() + 1, half + h + 1, h - 2);
    for (Tsp_XYDataSeries* s : rows) {
        s->DrawLegendMarker(canvas, cell);
        canvas.Brush = Qt::NoBrush;
        canvas.TextOut(cell.left() + cell.width() + 2, cell.top(), s->Legend());
        cell.translate(0, h);
    }
    return box;
}
