#include "tStreamExport.h"

#include <algorithm>

#include "FormatFloat.h"
#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

namespace {

// The window's two formats, each read once for all the lines of an export.
class tLineFormat {
public:
    explicit tLineFormat(const TfmMeasureMDI* window) : x_(window->FFormatX), y_(window->FFormatY) {}
    QString Line(double x, double y) const {
        QString line;
        line.reserve(32);
        x_.AppendTo(line, x);
        line += u'\t';
        y_.AppendTo(line, y);
        return line;
    }

private:
    tFloatFormat x_, y_;
};

}  // namespace

QString tStreamExport::Line(const TfmMeasureMDI* window, double x, double y) {
    return tLineFormat(window).Line(x, y);
}

void tStreamExport::AllPoints(const TfmMeasureMDI* window, const QString& caption,
                              const Tsp_XYDataSeries* line, QStringList* out) {
    if (!out) return;
    out->append(caption);
    const tLineFormat format(window);
    out->reserve(out->size() + line->Count());
    for (int i = 0; i < line->Count(); ++i) out->append(format.Line(line->X(i), line->Y(i)));
}

void tStreamExport::MarkedOrBounded(TfmMeasureMDI* window, const QString& caption,
                                    const Tsp_XYDataSeries* line, const Tsp_LineMarker* moving,
                                    const Tsp_LineMarker* fixed, QStringList* out) {
    if (!out) return;
    out->append(caption);
    const tLineFormat format(window);
    auto write = [&](int i) {
        if (i >= 0 && i < line->Count()) out->append(format.Line(line->X(i), line->Y(i)));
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
