#include "tStreamExport.h"

#include <algorithm>

#include "FormatFloat.h"
#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

QString tStreamExport::Line(const TfmMeasureMDI* window, double x, double y) {
    return FormatFloat(window->FFormatX, x) + u'\t' + FormatFloat(window->FFormatY, y);
}

void tStreamExport::AllPoints(const TfmMeasureMDI* window, const QString& caption,
                              const Tsp_XYDataSeries* line, QStringList* out) {
    if (!out) return;
    out->append(caption);
    for (int i = 0; i < line->Count(); ++i) out->append(Line(window, line->X(i), line->Y(i)));
}

void tStreamExport::MarkedOrBounded(TfmMeasureMDI* window, const QString& caption,
                                    const Tsp_XYDataSeries* line, const Tsp_LineMarker* moving,
                                    const Tsp_LineMarker* fixed, QStringList* out) {
    if (!out) return;
    out->append(caption);
    auto write = [&](int i) {
        if (i >= 0 && i < line->Count()) out->append(Line(window, line->X(i), line->Y(i)));
    };
    std::vector<int>& marked = window->FMarkedPoints;
    if (!marked.empty()) {
        std::sort(marked.begin(), marked.end());
        for (int i : marked) write(i);
        return;
    }
    const int a = fixed && fixed->Visible() ? fixed->Tag() : 0;
    const int b = moving && moving->Visible() ? moving->Tag() : line->Count() - 1;
    for (int i = std::max(0, std::min(a, b)); i <= std::max(a, b); ++i) write(i);
}
