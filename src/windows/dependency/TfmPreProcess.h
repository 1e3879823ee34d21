#pragma once
// The base of the dependency windows, which plot one measured quantity against another while a
// measurement runs: a window of its own that stays on top of the main window, centred on its owner at
// first, with a stack of axis limits per axis so that every zoom can be undone.
#include <QPointer>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "tDependencyWindow.h"

class QToolBar;
class QToolButton;
class Tsp_Axis;
class Tsp_LineMarker;
class Tsp_XYPlot;

class TfmPreProcess : public QWidget, public tDependencyWindow {
    Q_OBJECT
public:
    explicit TfmPreProcess(QWidget* owner);

    int Tag = 0;
    void SetTag(int tag) override { Tag = tag; }
    // The base forgets every zoom; a new measurement plots afresh.
    void OnMeasureStart() override;
    void OnMeasureStop() override {}

    bool TakesPairs() const override { return false; }
    std::vector<Tsp_XYLine*> PlottedLines() override { return {}; }
    bool GetSeriesRange(int, double*, double*) override { return false; }
    void ShowLastValues() override {}

    // The axis' limits now, on top of its stack; taking them back sets the axis to the limits on top
    // and removes them (nothing when the axis has none).
    void PushAxisLimits(Tsp_Axis* axis);
    void PopAxisLimits(Tsp_Axis* axis);
    int AxisHistoryDepth(Tsp_Axis* axis) const;

    // Runs the text save box and writes the lines (CR LF, Windows-1251); nothing when cancelled.
    static void SaveLinesAs(QWidget* parent, const QStringList& lines);
    // The window's client area as a BMP file chosen in the picture save box.
    void ExportClientPicture();
    // The plot's curves as the text the export writes, a header line first.
    virtual QStringList ExportLines() const { return {}; }
    // The text export button: the curves' lines into the file the save box names.
    void tbExportTableClick();

    // A double click takes back one zoom of every axis.
    void Plot0DblClick();

    Tsp_XYPlot* MainPlot() const override { return Plot0; }
    // The curve the window made first ("Line0"), while it lives.
    Tsp_XYLine* FirstLine() const override;

    Tsp_XYPlot* Plot0 = nullptr;
    QToolButton* tbExportTable = nullptr;
    QToolButton* tbExportPicture = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    // Set by each window where it makes its first curve.
    QPointer<Tsp_XYLine> firstLine_;
    // A button with an icon of the style and a hint, added to the bar.
    QToolButton* AddBarButton(QToolBar* bar, const char* name, const QString& hint, QStyle::StandardPixmap icon);
    // The two export buttons: the curves as text and the window as a picture.
    void AddExportButtons(QToolBar* bar);
    // Every zoom of Plot0 is pushed on its axis' stack so that a double click takes it back.
    void KeepZoomHistory();
    // While a measurement runs the plot neither zooms nor pans and nothing is exported.
    void HoldPlot(bool held);
    // A new measurement: both markers hidden at the start of the line, every zoom undone, the plot
    // held still, and a minimised window shown again.
    void BeginPlotting(Tsp_LineMarker* moving, Tsp_LineMarker* fixed);
    // Undoes every zoom of the axis.
    void PopAllAxisLimits(Tsp_Axis* axis);

    std::map<Tsp_Axis*, std::vector<std::pair<double, double>>> FAxisHistory;

private:
    bool placed_ = false;
};
