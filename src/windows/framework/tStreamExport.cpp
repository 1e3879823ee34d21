#include "tStreamExport.h"

#include <QPointer>
#include <QStringView>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Cp1251.h"
#include "Exceptions.h"
#include "FormatFloat.h"
#include "NumberFormat.h"
#include "TextFile.h"
#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

namespace {

// The window's two formats, each read once for all the lines of an export. A line is made in one text
// kept for all of them and copied out at its own length: a block of its own reserved for a long line
// would take half as much again of an export's memory.
class tLineFormat {
public:
    explicit tLineFormat(const TfmMeasureMDI* window) : x_(window->FFormatX), y_(window->FFormatY) {
        scratch_.reserve(64);
    }
    QString Line(double x, double y) {
        scratch_.resize(0);
        x_.AppendTo(scratch_, x);
        scratch_ += u'\t';
        y_.AppendTo(scratch_, y);
        return QString(scratch_.constData(), scratch_.size());
    }

private:
    tFloatFormat x_, y_;
    QString scratch_;
};

// The TAB-separated cells of a line, one after another, without a list of them.
class tCells {
public:
    explicit tCells(QStringView line) : line_(line) {}
    // The next cell into *cell; false past the last.
    bool Next(QStringView* cell) {
        if (from_ > line_.size()) return false;
        qsizetype tab = from_;
        while (tab < line_.size() && line_[tab] != u'\t') ++tab;
        *cell = line_.sliced(from_, tab - from_);
        from_ = tab + 1;
        return true;
    }

private:
    QStringView line_;
    qsizetype from_ = 0;
};

// The characters of a block of lines written at once by WriteLines.
constexpr qsizetype kWriteBlock = 1 << 16;

// The decimals of a number as a format wrote it ("12.50" → 2, "3" → 0), or -1 for a text of another
// kind (an exponent, a word).
int DecimalsIn(QStringView text, QChar separator) {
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

// The samples MarkedOrBounded writes, in the window's order of its marked samples: each index is
// handed to write (indexes outside the line too); write returns false to stop.
template <class Write>
void ForEachMarkedOrBounded(const std::vector<int>& marked, const Tsp_XYDataSeries* line,
                            const Tsp_LineMarker* moving, const Tsp_LineMarker* fixed, Write write) {
    if (!marked.empty()) {
        for (int i : marked)
            if (!write(i)) return;
        return;
    }
    const int a = fixed && fixed->Visible() ? fixed->Tag() : 0;
    const int b = moving && moving->Visible() ? moving->Tag() : line->Count() - 1;
    for (int i = std::max(0, std::min(a, b)); i <= std::max(a, b); ++i)
        if (!write(i)) return;
}

}  // namespace

int tStreamExport::DecimalsOf(QStringView text) {
    return DecimalsIn(text, DecimalSeparator());
}

QString tStreamExport::WithDecimals(QString text, int decimals) {
    const int has = DecimalsOf(text);
    if (has < 0 || has >= decimals) return text;
    if (has == 0) text += DecimalSeparator();
    text += QString(decimals - has, u'0');
    return text;
}

int tStreamExport::ColumnDecimals(const Tsp_XYDataSeries* line, bool x, const QString& format) {
    if (!line) return 0;
    // The columns of the live lines, by format and separator, each with how far its line was read: a
    // line whose points were replaced or emptied, or fewer than were read, is read again from its first
    // point. Every column asked for keeps its entry while its line lives, however many windows show
    // lines: a column dropped for room would be read again from its start at the next status line.
    struct tColumn {
        QPointer<const Tsp_XYDataSeries> line;
        bool x = false;
        QString format;
        QChar separator;
        uint64_t edits = 0;
        int read = 0, most = 0;
        std::shared_ptr<tFloatFormat> writer;
    };
    thread_local std::vector<tColumn> columns;
    const QChar separator = DecimalSeparator();
    auto it = std::find_if(columns.begin(), columns.end(), [&](const tColumn& c) {
        return c.line == line && c.x == x && c.format == format && c.separator == separator;
    });
    if (it == columns.end()) {
        std::erase_if(columns, [](const tColumn& c) { return c.line.isNull(); });
        columns.push_back(
            {line, x, format, separator, line->Edits(), 0, 0, std::make_shared<tFloatFormat>(format)});
        it = columns.end() - 1;
    }
    if (it->edits != line->Edits() || it->read > line->Count()) {
        it->edits = line->Edits();
        it->read = it->most = 0;
    }
    QString text;
    for (; it->read < line->Count(); ++it->read) {
        text.resize(0);
        it->writer->AppendTo(text, x ? line->X(it->read) : line->Y(it->read));
        it->most = std::max(it->most, DecimalsIn(text, separator));
    }
    return it->most;
}

void tStreamExport::EvenDecimals(QStringList* lines, qsizetype from) {
    if (!lines) return;
    const QChar separator = DecimalSeparator();
    // Each column's most decimals, and its fewest among its plain numbers.
    std::vector<int> widest, fewest;
    for (qsizetype r = from; r < lines->size(); ++r) {
        tCells cells(lines->at(r));
        QStringView cell;
        for (size_t c = 0; cells.Next(&cell); ++c) {
            if (widest.size() <= c) {
                widest.resize(c + 1, 0);
                fewest.resize(c + 1, INT_MAX);
            }
            const int has = DecimalsIn(cell, separator);
            widest[c] = std::max(widest[c], has);
            if (has >= 0) fewest[c] = std::min(fewest[c], has);
        }
    }
    // Columns whose numbers all have the same decimals (a format without optional digits) leave every
    // line as it is.
    bool even = true;
    for (size_t c = 0; c < widest.size() && even; ++c) even = fewest[c] == INT_MAX || fewest[c] >= widest[c];
    if (even) return;
    // Whether a cell of column c that a format wrote with `has` decimals (-1: no plain number) gains
    // zeros.
    auto gainsZeros = [&](size_t c, int has) { return has >= 0 && has < widest[c]; };
    QString line;
    for (qsizetype r = from; r < lines->size(); ++r) {
        tCells scan(lines->at(r));
        QStringView cell;
        bool changes = false;
        for (size_t c = 0; !changes && scan.Next(&cell); ++c)
            changes = gainsZeros(c, DecimalsIn(cell, separator));
        if (!changes) continue;
        tCells cells(lines->at(r));
        line.resize(0);
        for (size_t c = 0; cells.Next(&cell); ++c) {
            if (c > 0) line += u'\t';
            line += cell;
            const int has = DecimalsIn(cell, separator);
            if (!gainsZeros(c, has)) continue;
            if (has == 0) line += separator;
            line += QString(widest[c] - has, u'0');
        }
        (*lines)[r] = QString(line.constData(), line.size());
    }
}

QString tStreamExport::Line(const TfmMeasureMDI* window, double x, double y) {
    tLineFormat format(window);
    return format.Line(x, y);
}

void tStreamExport::AllPoints(const TfmMeasureMDI* window, const QString& caption,
                              const Tsp_XYDataSeries* line, QStringList* out) {
    if (!out) return;
    out->append(caption);
    tLineFormat format(window);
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
    tLineFormat format(window);
    auto write = [&](int i) {
        if (i >= 0 && i < line->Count()) out->append(format.Line(line->X(i), line->Y(i)));
    };
    std::vector<int>& marked = window->FMarkedPoints;
    std::sort(marked.begin(), marked.end());
    ForEachMarkedOrBounded(marked, line, moving, fixed, [&](int i) {
        write(i);
        return true;
    });
    EvenDecimals(out, from);
}

int tStreamExport::MarkedOrBoundedDecimals(const TfmMeasureMDI* window, const Tsp_XYDataSeries* line,
                                           const Tsp_LineMarker* moving, const Tsp_LineMarker* fixed, bool x,
                                           const QString& format) {
    if (!line || line->Count() == 0) return 0;
    // The part has no more decimals than the whole line, whose count is kept as points are added: the
    // part is read only until it has as many.
    const int whole = ColumnDecimals(line, x, format);
    const std::vector<int>& marked = window->FMarkedPoints;
    const bool everySample = marked.empty() && (!fixed || !fixed->Visible() || fixed->Tag() <= 0) &&
                             (!moving || !moving->Visible() || moving->Tag() >= line->Count() - 1);
    if (everySample || whole == 0) return whole;
    const tFloatFormat writer(format);
    const QChar separator = DecimalSeparator();
    QString text;
    int most = 0;
    ForEachMarkedOrBounded(marked, line, moving, fixed, [&](int i) {
        if (i < 0 || i >= line->Count()) return true;
        text.resize(0);
        writer.AppendTo(text, x ? line->X(i) : line->Y(i));
        most = std::max(most, DecimalsIn(text, separator));
        return most < whole;
    });
    return most;
}

void tStreamExport::WriteLines(const QString& fileName, const QStringList& lines) {
    qint64 size = 0;
    for (const QString& line : lines) size += line.size() + 2;
    textfile::tReplacingFile file(fileName, size);
    QString block;
    block.reserve(kWriteBlock + 256);
    auto write = [&] {
        const QByteArray bytes = cp1251::Encode(block);
        block.resize(0);
        if (file.write(bytes) == bytes.size()) return;
        // The old file is put back first: the failure tells whether it could be.
        file.Drop();
        throw EStreamError(file.Failure());
    };
    for (const QString& line : lines) {
        block += line;
        block += QStringLiteral("\r\n");
        if (block.size() >= kWriteBlock) write();
    }
    if (!block.isEmpty()) write();
    file.Commit();
}

void tStreamExport::GiveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
