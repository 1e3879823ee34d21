#pragma once
// The base of the oscilloscope windows: one plot of the latest sweep in the window's free space with
// a dotted grid of eleven ticks a side, the moving and reference markers (vertical) and their level
// twins (horizontal), the readout at the start of the control row, the marker toggle, the add button
// at the plot's top right corner and the zoom history (each zoom pushes the axis's limits, a double
// click undoes one step on every axis). While a measurement runs the window is locked: its actions,
// zooming and panning, the marker toggle and the add button; the markers start over with each run.
// The windows build their parts in their own order from the pieces here.
#include <QString>
#include <functional>
#include <initializer_list>

#include "Exceptions.h"
#include "PlotTypes.h"
#include "TfmDatMeasureMDI.h"
#include "tMarkedPlot.h"

class QHBoxLayout;
class QPushButton;
class QToolButton;
class Tsp_LineMarker;

class TfmSweepWindow : public TfmDatMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    explicit TfmSweepWindow(QWidget* owner);
    ~TfmSweepWindow() override;

    // Locks the window for the run and starts the markers over.
    void OnMeasureStart() override;
    // Unlocks the window and shows its add buttons; a window does its own part before calling this.
    void OnMeasureStop() override;
    // Both follow the base's limits onto the line's axis.
    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;

    // Handlers of the controls and actions.
    // The samples under the markers, with the level markers, into the processing table.
    virtual void bb0Click(QObject* sender);
    // The one-line readouts of the markers (tSweepMarkers) once a run has ended.
    virtual void Plot0MouseUp(TMouseButton button, int x, int y);
    // The add button at the plot's top right corner.
    virtual void FormResize();

    // The level toggle ("Интегрирование") of the windows that have one: down, the sensor streams
    // levels instead of sweeps.
    bool LevelView() const;

    // Components besides the marked plot's.
    Tsp_LineMarker* hLineMarker0 = nullptr;
    Tsp_LineMarker* hStaticMarker0 = nullptr;
    QToolButton* sbMarker = nullptr;
    QToolButton* sbLevel = nullptr;  // only in the windows with a level view

protected:
    // The item of a trigger edge list for the answer to "DIRECTION=?": "U" rising (0), "D" falling (1),
    // anything else none (-1).
    static int DirectionIndex(const QString& reply);

    // How the plot's two axes label their ticks.
    enum TPlotLook {
        plRoundLabels = 1,     // the pattern "###0.##"
        plNoTickLabels = 2,    // no labels at all
        plEqualDivisions = 4,  // the grid divides the screen into equal parts
    };
    // Plot0 in the window's free space, with the clicks and the zoom history connected.
    void CreatePlot(int look);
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
    void CreateAddButton();
    // The axis limit bars and the averaging count have no use on a sweep screen.
    void HideLimitBars();

    // The buttons that add to the processing table, shown once a run has ended.
    virtual void ShowAddButtons();
    // Puts the reference marker on the trigger point, that many samples from the sweep's start.
    void MarkTrigger(int samples);
    // Tells the main window that a point went into the processing table.
    void AnnounceAddedPoint();
    // Sends the level toggle's state and asks the sampling periods again; false once the window is gone.
    bool SendLevelView();
    // The answer to "LEVEL=<n>": a byte or digit 0 or 1 sets the toggle; another single character is
    // warned about and left unhandled (false).
    bool TakeLevelReply(const QString& reply, bool& handled);
    // Empties the readout and the status bar.
    void ClearReadouts();

    void resizeEvent(QResizeEvent* event) override;

    // The width of the markers' pen, set before they are made.
    int FMarkerPenWidth = 1;
};
