#include "tStreamExport.h"

#include <QStringView>
#include <algorithm>
#include <vector>

#include "FormatFloat.h"
#include "NumberFormat.h"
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

// The decimals of a number as a format wrote it ("12.50" → 2, "3" → 0), or -1 for a text of another
// kind (an exponent, a word).
int DecimalsOf(QStringView text, QChar separator) {
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digitsFrom = i;
    while (i < text.size() && text[i].isDigit()) ++i;
    if (i == digitsFrom) return -1;
    if (i == text.size()) return 0;
    if (text[i] != separator) return -1;
    const qsizetype fractionFrom = ++i;
    while (i < text.size() && text[i].isDigit()) ++i;
    return i == text.size() ? static_cast<int>(i - fractionFrom) : -1;
}

}  // namespace

void tStreamExport::EvenDecimals(QStringList* lines, qsizetype from) {
    if (!lines) return;
    const QChar separator = DecimalSeparator();
    std::vector<int> widest;
    for (qsizetype r = from; r < lines->size(); ++r) {
        const QList<QStringView> cells = QStringView(lines->at(r)).split(u'\t');
        if (widest.size() < size_t(cells.size())) widest.resize(size_t(cells.size()), 0);
        for (qsizetype c = 0; c < cells.size(); ++c)
            widest[size_t(c)] = std::max(widest[size_t(c)], DecimalsOf(cells[c], separator));
    }
    for (qsizetype r = from; r < lines->size(); ++r) {
        const QList<QStringView> cells = QStringView(lines->at(r)).split(u'\t');
        QString line;
        bool changed = false;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0) line += u'\t';
            line += cells[c];
            const int has = DecimalsOf(cells[c], separator);
            const int wanted = widest[size_t(c)];
            if (has < 0 || has >= wanted) continue;
            if (has == 0) line += separator;
            line += QString(wanted - has, u'0');
            changed = true;
        }
        if (changed) (*lines)[r] = line;
    }
}

QString tStreamExport::Line(const TfmMeasureMDI* window, double x, double y) {
    return tLineFormat(window).Line(x, y);
}

void tStreamExport::AllPoints(const TfmMeasureMDI* window, const QString& caption,
                              const Tsp_XYDataSeries* line, QStringList* out) {
    if (!out) return;
    out->append(caption);
    const tLineFormat format(window);
    out->reserve(out->size() + line->Count());
    const qsizetype from = out->size();
    for (int i = 0; i < line->Count(); ++i) out->append(format.Line(line->X(i), line->Y(i)));
    EvenDecimals(out, from);
}

void tStreamExport::MarkedOrBounded(TfmMeasureMDI* window, const QString& caption,
                                    const Tsp_XYDataSeries* line, const Tsp_LineMarker* moving,
                                    const Tsp_LineMarker* fixed, QStringList* out) {
    if (!out) return;
    out->append(caption);
    const qsizetype from = out->size();
    const tLineFormat format(window);
    auto write = [&](int i) {
        if (i >= 0 && i < line->Count()) out->append(format.Line(line->X(i), line->Y(i)));
    };
    std::vector<int>& marked = window->FMarkedPoints;
    if (!marked.empty()) {
        std::sort(marked.begin(), marked.end());
        for (int i : marked) write(i);
    } else {
        const int a = fixed && fixed->Visible() ? fixed->Tag() : 0;
        const int b = moving && moving->Visible() ? moving->Tag() : line->Count() - 1;
        for (int i = std::max(0, std::min(a, b)); i <= std::max(a, b); ++i) write(i);
    }
    EvenDecimals(out, from);
}
