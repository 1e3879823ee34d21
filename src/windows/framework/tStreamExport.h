#pragma once
// The text export of a stream window: a caption line, then one "<x>\t<y>" line per sample in the
// window's X and Y formats, every number of a column with the same decimals.
#include <QString>
#include <QStringList>
#include <QStringView>

class TfmMeasureMDI;
class Tsp_LineMarker;
class Tsp_XYDataSeries;

class tStreamExport {
public:
    static QString Line(const TfmMeasureMDI* window, double x, double y);
    // Gives every number of a TAB column of lines[from..] the decimals of the column's number with the
    // most, by trailing zeros, so a format's optional digits cannot make a column's decimals follow
    // each value: "0.0", "0.01", "0.011" become "0.000", "0.010", "0.011". Texts of another kind (a
    // word, an exponent) are left as they are.
    static void EvenDecimals(QStringList* lines, qsizetype from = 0);
    // The decimals of a number as a format wrote it ("12.50" → 2, "3" → 0), or -1 for a text of
    // another kind (an exponent, a word).
    static int DecimalsOf(QStringView text);
    // A number's text given a column's decimals by trailing zeros as EvenDecimals gives them; a text
    // of another kind, or one with as many decimals or more, as it is.
    static QString WithDecimals(QString text, int decimals);
    // The decimals of the column of a line's X (x) or Y values that format writes: the most that
    // format writes for any of the values (0 for none). Kept for the line and gone on with as points
    // are added, so asking again after each new point costs only the new points.
    static int ColumnDecimals(const Tsp_XYDataSeries* line, bool x, const QString& format);
    // The caption line and every sample of the line.
    static void AllPoints(const TfmMeasureMDI* window, const QString& caption, const Tsp_XYDataSeries* line,
                          QStringList* out);
    // The caption line, then the window's marked samples sorted ascending (in place; repeated marks
    // repeated), or, with none marked, the samples between the static marker (sample 0 when hidden) and
    // the moving marker (the last sample when hidden), either way round. Indexes outside the line are
    // left out.
    static void MarkedOrBounded(TfmMeasureMDI* window, const QString& caption, const Tsp_XYDataSeries* line,
                                const Tsp_LineMarker* moving, const Tsp_LineMarker* fixed, QStringList* out);
    // The decimals of the column of the line's X (x) or Y values that MarkedOrBounded writes in format
    // as the markers and the marked samples stand: the most that format writes for any of the samples
    // it writes (0 for none). The whole line's (ColumnDecimals) when they are all of its samples.
    static int MarkedOrBoundedDecimals(const TfmMeasureMDI* window, const Tsp_XYDataSeries* line,
                                       const Tsp_LineMarker* moving, const Tsp_LineMarker* fixed, bool x,
                                       const QString& format);
    // Replaces the file with the lines, byte for byte as textfile::WriteLines writes them (each line and
    // CR LF, in Windows-1251, the old file replaced only once every byte is written; EStreamError when
    // a write fails), encoded and written a block of lines at a time: the file's whole text is never
    // held beside the lines.
    static void WriteLines(const QString& fileName, const QStringList& lines);
    // Hands the memory an export has freed back to the system. The allocator keeps the blocks of
    // hundreds of thousands of freed lines for itself (about 100 MB at 600,000 lines), and the program
    // would go on holding them long after the export: called once the lines are gone.
    static void GiveBackFreedMemory();
};
