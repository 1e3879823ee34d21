#pragma once
// The screen of an oscilloscope window: one plot of the latest sweep in the window's free space with a
// dotted grid of eleven ticks a side, the moving and reference markers (vertical) and their level twins
// (horizontal), the readout at the start of the control row, the marker toggle, the add button at the
// plot's top right corner and the zoom history (each zoom pushes the axis's limits, a double click
// undoes one step on every axis). While a measurement runs the window is locked: its actions, zooming
// and panning, the marker toggle and the add button; the markers start over with each run.
// The window owns its screen and builds the parts in its own order from the pieces here; the plot's
// parts (tMarkedPlot) are the window's own. The window calls the screen at a run's start (Start) and
// end (ShowAddButton), when its limits change (ShowXLimits, ShowYLimits) and when it is resized
// (PlaceAddButton).
#include <QColor>
#include <QString>
#include <functional>

#include "PlotTypes.h"

class QHBoxLayout;
class QObject;
class QPushButton;
class QToolButton;
class QWidget;
class TfmDatMeasureMDI;
class Tsp_LineMarker;
struct tMarkedPlot;

class tSweepScreen {
public:
    // window: the window the parts are made on; plot: its plot's parts, which the screen fills in.
    tSweepScreen(TfmDatMeasureMDI* window, tMarkedPlot* plot);

    // How the plot's two axes label their ticks.
    enum TPlotLook {
        plRoundLabels = 1,     // the pattern "###0.##"
        plNoTickLabels = 2,    // no labels at all
        plEqualDivisions = 4,  // the grid divides the screen into equal parts
    };
    // A click on the plot: the button and the pixel.
    using TMouseUp = std::function<void(TMouseButton button, int x, int y)>;

    // Plot0 in the window's free space, with the zoom history connected; a click goes to mouseUp, by
    // default the markers' readouts (MouseUp).
    void CreatePlot(int look, TMouseUp mouseUp = nullptr);
    // A hidden marker of the plot: a level (horizontal) or a time (vertical).
    Tsp_LineMarker* CreateMarker(const char* name, const QColor& colour, bool horizontal,
                                 bool beforeSeries = false);
    // The moving and reference markers and their level twins, drawn over the lines.
    void CreateSweepMarkers();
    // The first row of the control bar, where the windows put their controls before its last item.
    QHBoxLayout* ControlRow() const;
    void AddToControlRow(QWidget* widget);
    // lbData at the start of the control row, hidden until a marker is placed.
    void CreateReadout();
    void CreateMarkerToggle();
    void CreateLevelToggle();
    QPushButton* CreateGlyphButton(const char* name, const QString& text, const QString& hint);
    // bb0; a click runs click, by default AddMarkedPoint.
    void CreateAddButton(std::function<void()> click = nullptr);
    // The axis limit bars and the averaging count have no use on a sweep screen.
    void HideLimitBars();

    // At a run's start: the line emptied, the markers hidden at the start, the add button hidden.
    void Start();
    // At a run's end: the add button shown at its place.
    void ShowAddButton();
    // Puts the reference marker on the trigger point, that many samples from the sweep's start.
    void MarkTrigger(int samples);
    // The window's limits onto the line's axes.
    void ShowXLimits();
    void ShowYLimits();
    // The add button at the plot's top right corner.
    void PlaceAddButton();

    // The one-line readouts of the markers (tSweepMarkers) once a run has ended.
    void MouseUp(TMouseButton button, int x, int y);
    // The samples under the markers, with the level markers, into the processing table.
    void AddMarkedPoint(QObject* sender);
    // Tells the main window that a point went into the processing table.
    void AnnounceAddedPoint();

    // The level toggle ("Интегрирование") of the windows that have one: down, the sensor streams
    // levels instead of sweeps.
    bool LevelView() const;
    // Sends the level toggle's state and asks the sampling periods again; false once the window is gone.
    bool SendLevelView();
    // The answer to "LEVEL=<n>": a byte or digit 0 or 1 sets the toggle; another single character is
    // warned about and left unhandled (false).
    bool TakeLevelReply(const QString& reply, bool& handled);
    // Empties the readout and the status bar.
    void ClearReadouts();

    // The item of a trigger edge list for the answer to "DIRECTION=?": "U" rising (0), "D" falling (1),
    // anything else none (-1).
    static int DirectionIndex(const QString& reply);

    // Components besides the marked plot's.
    Tsp_LineMarker* hLineMarker0 = nullptr;
    Tsp_LineMarker* hStaticMarker0 = nullptr;
    QToolButton* sbMarker = nullptr;
    QToolButton* sbLevel = nullptr;  // only in the windows with a level view

    // The width of the markers' pen, set before they are made.
    int MarkerPenWidth = 1;

private:
    TfmDatMeasureMDI* window_;
    tMarkedPlot* plot_;
};
