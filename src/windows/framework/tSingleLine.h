#pragma once
// The body of every window that draws one quantity over time: the plot Plot0 in the window's free
// space with its red line Line0, the moving marker LineMarker0 and (in a marking window) the static
// marker StaticMarker0 with the readout label lbData at the start of the control bar (a double click
// copies it), optionally the horizontal pair hLineMarker0 and hStaticMarker0 set while the hidden
// button sbMarker is down, and (in a marking window) the add button bb0 at the plot's top right
// corner, shown between measurements, that writes the marked point into the processing table. The
// plot keeps its zoom history; the window's actions and the plot's zooming are locked while it
// measures. A window class derives from its window base and from tSingleLine, which attaches itself
// to the window base: the base hands it the window's operations on the plot (limits, the other
// windows' markers, adding and exporting the marked samples, placing the add button). What differs
// between the windows is their tLook.
#include <QSize>
#include <QString>
#include <QStringList>

#include "PlotTypes.h"
#include "tMarkedPlot.h"
#include "tStreamMarkers.h"

class QToolButton;
class TfmDatMeasureMDI;
class Tsp_LineMarker;

class tSingleLine : public tMarkedPlot {
    TfmDatMeasureMDI* window_;  // first: the parts below are made for it

public:
    struct tLook {
        QString yCaption;  // the left axis's caption; empty leaves the axis's own
        // The stream plot (tPlotStyle::CreateTimePlot: time axes, 11 ticks and a grid on both, zooming with
        // Alt), the moving marker drawn over the line and the readout in large bold print stretching
        // over the bar. Without it the plot takes the options below and the readout is plain.
        bool streamPlot = false;
        QString xCaption;          // the bottom axis's caption; empty leaves "t, с"
        int yTicks = 11;           // the left axis's ticks (the bottom axis has 11)
        bool grid = true;          // a dotted grey grid on both axes
        QString labelFormat;       // with the grid, both axes' label format; empty leaves their own
        bool pointSymbols = true;  // a diagonal cross at each point
        // The static marker and the add button bb0 (hidden until the first measurement has ended;
        // the markers are placed only while it shows).
        bool marking = true;
        int staticPen = 2;       // the pen width of the static and the horizontal markers
        bool horizontal = true;  // the horizontal pair and its button
        QSize addButton{24, 24};
        QString addHint;  // the add button's tool tip
        tStreamMarkers::tStyle style = tStreamMarkers::tStyle::ThreeLine;
        // A right click left of the plot resets the static marker; its readout gives X at the moving
        // marker's sample rather than at its position.
        bool marginReset = true;
        bool marginAtSample = false;
        // Following the newest point moves the moving marker's Tag to it.
        bool tagNewest = true;
        // The markers follow the other windows' markers.
        bool followsMarkers = true;
        // The window adds its marked point to the processing table and exports its marked samples
        // when the main window asks it to.
        bool addsAndExports = true;
    };

    tSingleLine(TfmDatMeasureMDI* window, const tLook& look);
    virtual ~tSingleLine();

    // Handlers of the controls and actions.
    virtual void Plot0MouseUp(TMouseButton button, int x, int y);
    // The marked point into the processing table, then the notice of the added point.
    virtual void bb0Click();
    // One zoom step undone on every axis, as a double click on the plot does.
    void Plot0DblClick();
    // Places the add button.
    void FormResize();

    QString XCaption() const;
    QString YCaption() const;
    // "<Y axis caption> = <y>" on the status bar.
    void ShowStatus(double y) const;

    // Components besides the marked plot's.
    Tsp_LineMarker* hLineMarker0 = nullptr;
    Tsp_LineMarker* hStaticMarker0 = nullptr;
    QToolButton* sbMarker = nullptr;

    tStreamMarkers Markers;

protected:
    // The newest point of Line0: channel 0 only, false while the line is empty.
    bool LastValue(int channel, double* value) const;
    // The window's limits on the plot's axes.
    void ShowXLimits();
    void ShowYLimits();
    // At a measurement's start: the markers and the add button hidden, the bottom axis at the
    // window's X limits (continuing the curve by the main window's choice, else the line cleared),
    // the left axis at its Y limits.
    void StartLine(bool continueCurve);
    // The line cleared and the plot at the window's limits.
    void ClearLine();
    // The line kept or cleared by the main window's continue switch (tContinueCurve), the bottom axis
    // on the page of its last point, the left axis at the window's Y limits.
    void ContinueLine();
    // Both markers hidden (tStreamMarkers::Hide) and the add button with them.
    void HideMarking();
    // At its stop: a marking window's static marker back at 0 and its add button shown and placed.
    void StopLine();
    // After a run of values: the newest point kept in view (and marked, as the look asks).
    void FollowNewest();
    // Writes the marked point into the processing table (with the horizontal pair where it shows), as
    // the add button does without telling the other windows.
    virtual void WriteMarkedPoint();
    // The same from outside the add button; nothing while the button is hidden.
    void AddMarkedPoint();
    // The caption line "<X>\t<Y>", then the marked samples, or those between the markers.
    void ExportMarked(QStringList* lines);

private:
    friend class TfmDatMeasureMDI;  // hands the window's operations on the plot to its body

    // Makes the parts and the markers that work them.
    tStreamMarkers Build(const tLook& look);
    bool tagNewest_;
    bool followsMarkers_;
    bool addsAndExports_;
};
