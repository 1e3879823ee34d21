/*
 * Builds and serves the plot of windows that draw samples against time. One function puts the plot
 * into the window's layout, another sets its axes' look, and the rest give channel colours, move
 * the time axis along with the data and write the lines out as tab-separated text. They keep no
 * state between calls beyond the constant colour table.
 */
#include "PlainStreamPlot.h"

#include <QLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "FormatFloat.h"
#include "TfmMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

Tsp_XYPlot* CreatePlainStreamPlot(TfmMDI* window) {
    // The cast is unchecked: the window's layout must already exist and be a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(window->layout());
    // The base leaves free space under its tool bar; the plot takes it.
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->spacerItem()) {
            // takeAt hands the item over to the caller, so it is deleted here; the loop then
            // stops, as the indexes after it have shifted.
            delete layout->takeAt(i);
            break;
        }
    auto* plot = new Tsp_XYPlot(window);
    plot->setObjectName(QStringLiteral("Plot0"));
    plot->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    // Index 1 puts the plot right below the layout's first item, and the stretch of 1 lets it take
    // the spare height.
    layout->insertWidget(1, plot, 1);
    return plot;
}

void SetTimeAxes(Tsp_XYPlot* plot) {
    plot->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    plot->BottomAxis()->SetLabelFormat(QStringLiteral("###0.##"));
    plot->LeftAxis()->SetLabelFormat(QStringLiteral("###0.##"));
    plot->SetZoomShiftKeys(ssAlt);
}

QColor PlainStreamColor(int channel) {
    static const QColor colours[] = {Qt::red,      Qt::blue,       Qt::darkGreen, Qt::magenta,
                                     Qt::darkCyan, Qt::darkYellow, Qt::black,     Qt::darkRed};
    // Colours repeat after eight channels: channel 8 is red again, like channel 0. The channel
    // must not be negative, or the index would be too.
    return colours[channel % 8];
}

void FollowTime(TfmMeasureMDI* window, Tsp_XYDataSeries* line, double lastX) {
    Tsp_Axis* axis = window->GetXAxis(line);
    if (!axis) return;
    // Each step moves the maximum up; a step that does not (no span) ends it.
    while (lastX > axis->Max()) {
        const double before = axis->Max();
        window->AdjustXAxis(line, lastX);
        // Without this check an axis that cannot grow would keep the loop running for ever.
        if (!(axis->Max() > before)) break;
    }
}

void ExportPlainLines(const TfmMeasureMDI* window, const std::vector<Tsp_XYLine*>& lines, QStringList* out) {
    if (!out) return;
    std::vector<Tsp_XYLine*> shown;
    int rows = 0;
    QStringList header;
    for (Tsp_XYLine* line : lines)
        if (line && line->Count() > 0) {
            // Null and empty lines are dropped here, so the header and the rows below are built
            // from the same lines and their columns match.
            shown.push_back(line);
            rows = std::max(rows, line->Count());
            header << QStringLiteral("t, с") << line->Legend();
        }
    if (shown.empty()) return;
    out->append(header.join(u'\t'));
    // With lines of 3 and 2 samples there are three rows of four cells, and the last two cells of
    // the third row are empty.
    for (int i = 0; i < rows; ++i) {
        QStringList cells;
        for (Tsp_XYLine* line : shown) {
            if (i < line->Count())
                cells << FormatFloat(window->FFormatX, line->X(i))
                      << FormatFloat(window->FFormatY, line->Y(i));
            else
                cells << QString() << QString();
        }
        out->append(cells.join(u'\t'));
    }
}
