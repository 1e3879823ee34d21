#pragma once
// The plot of a motion window (the accelerometer and gyroscope windows and the combined
// accelerometer-gyroscope windows): its lines against time on one plot with the legend box, each
// line's readings made relative to the run's first value by its item of the menu "Относительные
// показания по:", the moving and the static marker with their readout (a double click copies it) and
// the other windows' markers followed, the line chooser's button, the add button at the plot's top
// right corner, export of the marked samples and the window locked while it measures. The window owns
// it, makes it with the description of its lines, hands it its operations on the plot and adds its own
// controls.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

#include "PlotTypes.h"
#include "Tsp_Axis.h"

class QAction;
class QMenu;
class QToolButton;
class TActionList;
class TCanvas;
class TfmDatMeasureMDI;
class Tsp_LineMarker;
class Tsp_XYLine;
struct tMarkedPlot;

// One line of a motion window.
struct tMotionLine {
    const char* Name;    // the line's object name
    const char* Legend;  // its legend
    QColor Colour;
    Qt::PenStyle Style;
    Tsp_Axis::TAxisKind Axis;  // the Y axis it is drawn on
    const char* ItemName;      // its item of the relative-readings menu
    const char* ItemCaption;
    QString Status;   // its status line label, " = " included
    QString Readout;  // its marker readout label, " = " included
    QString Header;   // its export column
};

class tMotionPlot {
public:
    // Makes the plot for the window that owns it: the parts of the window's marked plot (whose Line0
    // is the first line) and the line chooser. The lines in their order; the first one gives the time
    // axis. actionList names the window's action list, which starts with the line chooser
    // acChooseCoords.
    tMotionPlot(TfmDatMeasureMDI* window, tMarkedPlot* parts, const std::vector<tMotionLine>& lines,
                const char* actionList);

    // The window's operations on the plot: the X limits on the time axis, the other windows' markers
    // followed, the marked samples exported (or those between the markers), the add button placed.
    void ShowXLimits();
    void SyncStaticMarker(Tsp_LineMarker* source);
    void SyncLineMarker(Tsp_LineMarker* source);
    void ExportToList(QStringList* lines);
    void FormResize();

    // A click on the plot: a left click moves the moving marker, a right one places the static marker
    // (left of the plot it resets it), only after a run.
    void Plot0MouseUp(TMouseButton button, int x, int y);
    // The legend box.
    void Plot0DrawEnd(TCanvas& canvas);

    // The lines and their relative-readings items, in their order.
    const std::vector<Tsp_XYLine*>& Lines() const { return lines_; }
    const std::vector<QAction*>& RelativeItems() const { return items_; }
    // Points the window's own names at the lines and at their relative-readings items, in their order.
    void NameParts(std::initializer_list<Tsp_XYLine**> lines, std::initializer_list<QAction**> items) const;
    // A vertical marker, or a horizontal one, with a pen of width 2, hidden.
    Tsp_LineMarker* MakeMarker(const char* name, const QColor& colour, bool horizontal);
    // Puts the line chooser's button on the control bar, after the window's own controls.
    void PlaceChooser();

    QString XCaption() const;  // as the readouts show it
    // The status line: the newest value of each active line that holds points.
    void ShowStatusLine();
    // The readout lines of the active lines that hold a point at index, each ended by CR LF.
    QString Readouts(int index) const;
    // The label text of the moving marker at index k: readouts, X and, while the static marker shows,
    // the distance to it.
    QString MovingText(int k) const;
    // Places a marker on a sample and shows it.
    void PlaceMarker(Tsp_LineMarker* marker, int k);
    // The readout label and the status line written anew for the markers as they stand, after every
    // placing of either (a click here, a right click, another window's marker followed).
    void ShowMarkerReadout();
    // "Выбор координат" for these lines, listed by their legends or by the dialog's own items.
    void ChooseLines(const std::vector<Tsp_XYLine*>& lines, bool byLegends);

    // At a measurement's start: the lines cleared, or kept while the main window continues the
    // curves (tContinueCurve), the markers and the add button hidden, the time axis at the window's X
    // limits or on the page of the kept lines' last point. At its stop: the static marker back at 0
    // and the add button shown. The window's actions and the plot's zooming are locked while it
    // measures.
    void StartLines();
    void StopLines();

    // A click the window takes for its horizontal markers; false (or none given) leaves it to the
    // vertical ones.
    std::function<bool(TMouseButton button, int y)> HorizontalClick;
    // After the static marker was placed by a right click or by following another window's; without
    // one the moving marker shows.
    std::function<void()> AfterStaticPlaced;

    // The line chooser: the window's action list, its action, the relative-readings menu and the
    // button that runs the one and drops down the other.
    TActionList* alLines = nullptr;
    QAction* acChooseCoords = nullptr;
    QMenu* pmZero = nullptr;
    QToolButton* tbToolsChooseCoords = nullptr;

private:
    void ShowMovingMarker();

    TfmDatMeasureMDI* window_;
    tMarkedPlot* parts_;
    std::vector<Tsp_XYLine*> lines_;
    std::vector<QAction*> items_;
    std::vector<QString> statuses_;
    std::vector<QString> readouts_;
    // The status and readout labels with their captions as the plot shows them, worked out again when
    // the language changes.
    void UpdateShownLabels() const;
    mutable std::vector<QString> shownStatuses_, shownReadouts_;
    mutable unsigned shownGeneration_ = 0;
    mutable bool shownValid_ = false;
    std::vector<QString> headers_;
};
