#include "tLegendBox.h"

#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <iterator>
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

namespace {

const char* const kShownAt = "legendBoxShownAt";

}  // namespace

QRect tLegendBox::ShownAt(const Tsp_XYPlot* plot) {
    return plot ? plot->property(kShownAt).toRect() : QRect();
}

QRect tLegendBox::Draw(Tsp_XYPlot* plot, TCanvas& canvas, tLegendCorner corner, bool fillFirst, bool textOnly,
                       tLegendCrowded crowded) {
    if (!plot) return {};
    canvas.Font = plot->font();
    std::vector<Tsp_XYDataSeries*> rows;
    int widest = 0;
    for (int i = 0; i < plot->SeriesCount(); ++i) {
        Tsp_XYDataSeries* s = plot->Series(i);
        if (!s || !s->Active() || s->Count() == 0 || (textOnly && s->Legend().isEmpty())) continue;
        rows.push_back(s);
        widest = std::max(widest, canvas.TextWidth(s->ShownLegend()));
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
    const auto place = [&](tLegendCorner at) {
        int left = field.left() + 6;
        int top = field.top() + 6;
        if (at == tLegendCorner::TopRight || at == tLegendCorner::BottomRight) left = right - 6 - width;
        if (at == tLegendCorner::BottomRight || at == tLegendCorner::BottomLeft) top = bottom - 6 - height;
        return QRect(left, top, width, height);
    };
    QRect box = place(corner);
    if (box.left() < field.left() - 2 || box.top() + height > bottom - 2) return {};
    // The box does not cover the curves it names: it stands in the asked corner when they leave it
    // free, else in the first free corner going round clockwise; where they pass through every corner
    // it is not drawn, as where it does not fit.
    const auto covers = [&](const QRect& at) {
        return std::any_of(rows.begin(), rows.end(), [&](Tsp_XYDataSeries* s) { return s->PassesThrough(at); });
    };
    const bool roomy = width + 4 <= field.width() && height + 8 <= field.height();
    static constexpr tLegendCorner kRound[] = {tLegendCorner::TopLeft, tLegendCorner::TopRight,
                                               tLegendCorner::BottomRight, tLegendCorner::BottomLeft};
    const int first = int(std::find(std::begin(kRound), std::end(kRound), corner) - std::begin(kRound));
    bool free = !covers(box);
    for (int k = 1; k < 4 && !free && roomy; ++k) {
        box = place(kRound[(first + k) % 4]);
        free = !covers(box);
    }
    if (!free && roomy && crowded == tLegendCrowded::Least) {
        // The first corner going round clockwise from the asked one where the box covers the fewest of
        // the curves' points as drawn.
        int64_t least = -1;
        for (int k = 0; k < 4; ++k) {
            const QRect at = place(kRound[(first + k) % 4]);
            int64_t covered = 0;
            for (const Tsp_XYDataSeries* s : rows) covered += s->DrawnWithin(at);
            if (least < 0 || covered < least) least = covered, box = at;
        }
        free = true;
    }
    if (!free) {
        // The place the box left is painted again without it.
        const QRect was = plot->property(kShownAt).toRect();
        if (!was.isNull()) plot->update(was.adjusted(-1, -1, 1, 1));
        plot->setProperty(kShownAt, QRect());
        return {};
    }
    // A paint of appended points alone covers only their part of the plot: where the box moved, the
    // place it left and the place it takes are painted again whole.
    const QRect was = plot->property(kShownAt).toRect();
    if (was != box) {
        plot->setProperty(kShownAt, box);
        if (!was.isNull()) plot->update(was.adjusted(-1, -1, 1, 1) | box.adjusted(-1, -1, 1, 1));
    }
    canvas.Brush = QBrush(QColor(192, 192, 192));
    canvas.Pen = QPen(Qt::black, 1, Qt::SolidLine);
    if (fillFirst) canvas.FillRect(box);
    canvas.Rectangle(box);
    QRect cell(box.left() + 1, box.top() + 1, half + h + 1, h - 2);
    for (Tsp_XYDataSeries* s : rows) {
        s->DrawLegendMarker(canvas, cell);
        canvas.Brush = Qt::NoBrush;
        canvas.TextOut(cell.left() + cell.width() + 2, cell.top(), s->ShownLegend());
        cell.translate(0, h);
    }
    return box;
}
