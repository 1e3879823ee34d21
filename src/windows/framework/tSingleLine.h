#pragma once
// The body of a window that draws one quantity over time: the plot Plot0 in the window's free space
// with its red line Line0, the moving marker LineMarker0 and the static marker StaticMarker0 with the
// readout label lbData at the start of the control bar (a double click copies it), optionally the
// horizontal pair hLineMarker0 and hStaticMarker0 set while the hidden button sbMarker is down, and
// the add button bb0 at the plot's top right corner, shown between measurements, that writes the
// marked point into the processing table. The plot keeps its zoom history. tSingleLineWindow puts it
// into a window class; what differs between the windows is their tLook.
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
        QString yCaption;          // the left axis's caption; empty leaves the axis's own
        QString xCaption;          // the bottom axis's caption; empty leaves "t, с"
        int yTicks = 11;           // the left axis's ticks (the bottom axis has 11)
        bool grid = true;          // a dotted grey grid on both axes
        QString labelFormat;       // with the grid, both axes' label format; empty leaves their own
        bool pointSymbols = true;  // a diagonal cross at each point
        int staticPen = 2;         // the pen width of the static and the horizontal markers
        bool horizontal = true;    // the horizontal pair and its button
        QSize addButton{24, 24};
        // A right click left of the plot resets the static marker; its readout gives X at the moving
        // marker's sample rather than at its position.
        bool marginReset = true;
        bool marginAtSample = false;
    };

    tSingleLine(TfmDatMeasureMDI* window, const tLook& look);
    virtual ~tSingleLine();

    // Handlers of the controls and actions.
    void Plot0MouseUp(TMouseButton button, int x, int y);
    void bb0Click();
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
    // At a measurement's start: the window locked, the markers and the add button hidden, the bottom
    // axis at the window's X limits (continuing the curve by the main window's choice, else the line
    // cleared), the left axis at its Y limits.
    void StartLine(bool continueCurve);
    // At its stop: the window unlocked, the static marker back at 0, the add button shown and placed.
    void StopLine();
    // After a run of values: the moving marker's Tag at the newest point, and that point kept in view.
    void FollowNewest();
    // Writes the marked point into the processing table (with the horizontal pair where it shows), as
    // the add button does without telling the other windows; nothing while the button is hidden.
    void AddMarkedPoint();
    // The caption line "<X>\t<Y>", then the marked samples, or those between the markers.
    void ExportMarked(QStringList* lines);

private:
    // Makes the parts and the markers that work them.
    tStreamMarkers Build(const tLook& look);
    void WriteMarkedPoint();
};
