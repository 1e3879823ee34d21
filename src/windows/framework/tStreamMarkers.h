#pragma once
// The vertical markers of a stream window and their readouts. The moving marker (yellow) marks the
// sample nearest to a click, the static marker (lime) the zero of the X written into the processing
// table; each keeps the index of its sample in its Tag. Placing one by the mouse tells the other
// windows (PostMarkerMoved); the other windows' markers are followed through SyncLine/SyncStatic.
// Readouts use the plot's current axis captions and the window's X and Y formats, each number with the
// decimals of its column in the window's table and export (ColumnText; PartTable: of the part of the
// line the table shows); the status bar shows "<Y axis caption> = <y>". Every placing of a marker, by
// a click here or by following another window, writes the readout anew from both markers as they
// stand; the distance "d<X>" is given only while the static marker shows. A window may add a pair of
// horizontal markers on the left axis, set instead of the vertical ones while a check button is down.
#include <QColor>
#include <QString>
#include <functional>

#include "PlotTypes.h"

class QAbstractButton;
class QLabel;
class QObject;
class TfmDatMeasureMDI;
class Tsp_LineMarker;
class Tsp_XYDataSeries;
class Tsp_XYPlot;

class tStreamMarkers {
public:
    // How a readout writes a number in a format: with the decimals of its column (Column), or as the
    // window's other texts write it (FormatFloat).
    using tNumberText = std::function<QString(const QString& format, double value)>;

    enum class tStyle {
        // A left click shows the sample's readout " <X> = <x>\r\n <Y> = <y>"; no static marker.
        Sample,
        // The moving marker's readout "<Y> = <y>\r\n<X> = <x>", then "\r\nd<X> = <|x − static
        // position|>" while the static marker shows.
        ThreeLine,
        // The moving marker's readout " d<X> = <|x − static position|>\r\n <Y> = <y>" while the static
        // marker shows, else " <X> = <x>\r\n <Y> = <y>".
        Relative,
    };

    // fixed may be null for the Sample style.
    tStreamMarkers(TfmDatMeasureMDI* window, Tsp_XYPlot* plot, Tsp_XYDataSeries* line, Tsp_LineMarker* moving,
                   Tsp_LineMarker* fixed, QLabel* readout, tStyle style);

    // A right click in the left axis margin resets the static marker (hidden, at 0, Tag 0) while the
    // moving marker's Tag is a sample of the line.
    bool MarginReset = false;
    // The reset's readout gives X at the moving marker's sample rather than at the marker's position.
    bool MarginAtSample = false;
    // The window's table and export are the part of the line tStreamExport::MarkedOrBounded writes (the
    // marked samples, or those between the markers): while the moving marker shows, the readouts and the
    // status line write each number with the decimals its column has in that part. Otherwise, and while
    // the marker is hidden, with those of the whole line.
    bool PartTable = false;
    // Runs after every placement by the mouse.
    std::function<void()> OnPlaced;
    // The Y values' readout format, where the quantity shown decides it; none: the window's Y format.
    std::function<QString()> YFormat;
    // The ThreeLine readout at a sample where the window measures more than its line's quantity at
    // that time: the window's own text, the same whether the marker was set by a click there or by
    // following another window's; none: the line's "<Y> = <y>" and the time lines.
    std::function<QString(int index)> ReadoutAt;

    // The horizontal pair: while toggle is down a left click puts hMoving and a right click hFixed at
    // the clicked value of the left axis, and the readout gives that value or, while the other one
    // shows, their difference; any click then shows the readout and the value on the status bar.
    void SetHorizontal(Tsp_LineMarker* hMoving, Tsp_LineMarker* hFixed, QAbstractButton* toggle);

    // A mouse button released over the plot at pixel column pixelX; MouseUpAt takes the X value. With
    // the pixel row too, the horizontal pair takes the click while its button is down.
    void MouseUp(TMouseButton button, int pixelX);
    void MouseUp(TMouseButton button, int pixelX, int pixelY);
    void MouseUpAt(TMouseButton button, double x);
    // The static / moving marker to the sample nearest to the source marker's position; posts nothing.
    // Nothing for a missing source or an empty line.
    void SyncStatic(Tsp_LineMarker* source);
    void SyncLine(Tsp_LineMarker* source);
    // Both markers hidden with Tag 0.
    void Hide();

    // The axes' captions as stored (the exports' column titles) and as shown (the readouts).
    QString XCaption() const;
    QString YCaption() const;
    QString ShownXCaption() const;
    QString ShownYCaption() const;
    // The readout of the moving marker at sample index in the window's style.
    QString MovingReadout(int index) const;
    QString ThreeLineReadout(int index) const;
    // The readout of the markers as they stand: the moving marker's at the sample it stands on, empty
    // on an empty line.
    QString Readout() const;
    // " d<X> = <|moving position − static position|>", or " <X> = <moving position>" while the static
    // marker is hidden.
    QString ReferenceReadout() const;
    // The sample of the line a marker stands on; -1 on an empty line.
    static int MarkedSample(const Tsp_XYDataSeries* line, const Tsp_LineMarker* marker);
    // Shows a marker; a hidden one first moves onto the sample nearest to where it stands.
    static void ShowOnSample(const Tsp_XYDataSeries* line, Tsp_LineMarker* marker);
    // The time between two markers as every window's readout gives it: a duration, never negative,
    // whichever of them stands first.
    static double Interval(double a, double b);
    // A readout's number: the value as the table and the export of the window write it in the column
    // of the line's X (x) or Y values: in the format, with the decimals the column has (the most the
    // format writes for any of the line's values), so that a readout at a sample reads as that
    // sample's cell ("0.###" over 25 and 35.41 writes 25 as "25.00").
    static QString ColumnText(const Tsp_XYDataSeries* line, bool x, const QString& format, double value);
    // ColumnText of that column as a readout's way of writing numbers.
    static tNumberText Column(const Tsp_XYDataSeries* line, bool x);
    // A number of the line's X (x) or Y column as the window's table writes it: ColumnText, or with
    // PartTable and the moving marker shown, with the decimals of that column in the part the table
    // shows. Then that as a readout's way of writing numbers.
    QString TableText(bool x, const QString& format, double value) const;
    tNumberText TableNumbers(bool x) const;
    // A readout's time lines: "<X> = <x>", then "\r\nd<X> = <|x − fixed's position|>" while fixed shows
    // (none when fixed is null).
    static QString TimeLines(const QString& xCaption, const QString& xFormat, double x,
                             const Tsp_LineMarker* fixed, const tNumberText& number);
    // The one rule of every marker readout: a difference from the static marker is named ("d<caption>")
    // and given only while that marker shows. "\r\nd<caption> = <difference>" while fixed shows, else
    // nothing.
    static QString DifferenceLine(const QString& caption, const QString& format, double difference,
                                  const Tsp_LineMarker* fixed, const tNumberText& number);
    // " d<X> = <|moving's position − fixed's position|>" while fixed shows, else " <X> = <moving's
    // position>".
    static QString ReferenceText(const QString& xCaption, const QString& xFormat,
                                 const Tsp_LineMarker* moving, const Tsp_LineMarker* fixed,
                                 const tNumberText& number);
    // "<Y caption> = <y>" on the window's status line.
    void ShowStatus(double y) const;
    // A vertical marker for a plot with a pen of that colour and width, hidden.
    static Tsp_LineMarker* Create(QObject* owner, Tsp_XYPlot* plot, const QString& name, const QColor& colour,
                                  int width = 2);
    // A marker made for a plot: the moving one with a yellow pen of width 2, the static one lime;
    // hidden.
    static Tsp_LineMarker* CreateMoving(QObject* owner, Tsp_XYPlot* plot,
                                        const QString& name = QStringLiteral("LineMarker0"));
    static Tsp_LineMarker* CreateStatic(QObject* owner, Tsp_XYPlot* plot,
                                        const QString& name = QStringLiteral("StaticMarker0"));

private:
    QString YReadoutFormat() const;
    void ShowReadout(const QString& text) const;
    void HorizontalMouseUp(TMouseButton button, double y);

    TfmDatMeasureMDI* window_;
    Tsp_XYPlot* plot_;
    Tsp_XYDataSeries* line_;
    Tsp_LineMarker* moving_;
    Tsp_LineMarker* fixed_;
    QLabel* readout_;
    tStyle style_;
    Tsp_LineMarker* hMoving_ = nullptr;
    Tsp_LineMarker* hFixed_ = nullptr;
    QAbstractButton* hToggle_ = nullptr;
    // The status line's "<Y caption> = ", kept while the caption stays (it is written with every run).
    mutable QString statusCaption_, statusStart_;
};
