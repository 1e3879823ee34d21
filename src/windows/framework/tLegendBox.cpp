#include "tLegendBox.h"

#include <algorithm>
#include <vector>

#include "TCanvas.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

QRect tLegendBox::Draw(Tsp_XYPlot* plot, TCanvas& canvas) {
    return Draw(plot, canvas, false);
}

QRect tLegendBox::DrawWithLegendText(Tsp_XYPlot* plot, TCanvas& canvas) {
    return Draw(plot, canvas, true);
}

QRect tLegendBox::Draw(Tsp_XYPlot* plot, TCanvas& canvas, bool textOnly) {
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
    const QRect field = plot->FieldRect();
    const QRect box(field.left() + 6, field.top() + 6, widest + half + h + 8,
                    h * static_cast<int>(rows.size()));
    if (box.top() + box.height() > field.top() + field.height() - 2) return {};
    canvas.Brush = QBrush(QColor(192, 192, 192));
    canvas.Pen = QPen(Qt::black, 1, Qt::SolidLine);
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
