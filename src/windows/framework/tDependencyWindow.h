#pragma once
// What the main window needs of a dependency window (a form of the data processing windows that plots
// one quantity against another): it hears of measurement start and stop, and the one the main window
// feeds in its one-against-another modes also gives its plotted lines, their ranges and its status line
// of last values. Each plotted line carries in its Tag the encoded source of its ordinate: the sensor
// window's channel in bits 0-7 and the channel within that window in bits 8-15. Every other dependency
// window takes what the measurement windows plot: the main window hands it each window that has just
// taken a run of values.
#include <QString>
#include <vector>

class QHBoxLayout;
class TfmMeasureMDI;
class Tsp_XYDataSeries;
class Tsp_XYLine;
class Tsp_XYPlot;

class tDependencyWindow {
public:
    virtual ~tDependencyWindow() = default;

    virtual void SetTag(int tag) = 0;
    virtual void OnMeasureStart() = 0;
    virtual void OnMeasureStop() = 0;

    // True for the window of the one-against-another modes; the main window feeds no other.
    virtual bool TakesPairs() const = 0;
    // A window that takes no pairs: the new points of a measurement window that has just taken values.
    virtual void TakeValuesOf(TfmMeasureMDI*) {}
    virtual std::vector<Tsp_XYLine*> PlottedLines() = 0;
    // The range shown by the range label of a line's tag; min and max stay as given when none is found.
    virtual bool GetSeriesRange(int seriesTag, double* min, double* max) = 0;
    // y as the percent of the range of the line of that tag (0 .. 100 when none is found). A range
    // without a span cannot scale: the value is placed as on the default 0 .. 100.
    double PercentOfRange(int seriesTag, double y);
    // The status line from the last points.
    virtual void ShowLastValues() = 0;

    // The parts the main window sets up for the chosen quantities: the plot, its first curve (kept for
    // the first ordinate and copied for every further one) and the row at the window's left edge that
    // takes the range labels. Null when the window has none; labels without a row are placed at the
    // left edge by their geometry.
    virtual Tsp_XYPlot* MainPlot() const { return nullptr; }
    virtual Tsp_XYLine* FirstLine() const { return nullptr; }
    virtual QHBoxLayout* RangeLabelRow() const { return nullptr; }

    // The range labels set up or moved: the window shows them anew (their names told apart where two
    // quantities share one). abscissaSource names the abscissa's window as its caption does
    // ("4 : F727"); empty leaves it as it was.
    virtual void ShowRangeLabels(const QString& abscissaSource = QString()) { (void)abscissaSource; }
    // The curves set up anew for a chosen abscissa: their legends name what they plot now, the markers
    // stand on none of the points they held, and the status line shows only what the curves hold.
    virtual void CurvesSetUp() {}

    // What the exported table shows of a series of its plot: its caption, and a point's value in the
    // ordinate's own units (also while the window shows the ordinates normalised); and the abscissa's
    // title (the plot's bottom caption).
    virtual QString GetSeriesCaption(const Tsp_XYDataSeries* series) const;
    virtual QString GetAbscissaCaption() const;
    // The same titles as a person reads them (the table dialog's): the program's own in the active
    // language, a written one as written.
    virtual QString ShownSeriesCaption(const Tsp_XYDataSeries* series) const;
    virtual QString ShownAbscissaCaption() const;
    virtual double GetSeriesValue(const Tsp_XYDataSeries* series, int point) const;
};
