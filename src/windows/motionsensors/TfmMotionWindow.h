#pragma once
// The common part of the motion windows (the accelerometer and gyroscope windows and the combined
// accelerometer-gyroscope windows): their lines against time on one plot with the legend box, each
// line's readings made relative to the run's first value by its item of the menu "Относительные
// показания по:", the moving and the static marker with their readout (a double click copies it) and
// the other windows' markers followed, the line chooser's button, the add button at the plot's top
// right corner, export of the marked samples and the window locked while it measures. The window
// class describes its lines and adds its own controls.
#include <QColor>
#include <QString>
#include <array>
#include <initializer_list>
#include <vector>

#include "PlotTypes.h"
#include "TfmDatMeasureMDI.h"
#include "Tsp_Axis.h"
#include "tMarkedPlot.h"

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class TCanvas;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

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

class TfmMotionWindow : public TfmDatMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    // The lines in their order; the first one gives the time axis. actionList names the window's
    // action list, which starts with the line chooser acChooseCoords.
    TfmMotionWindow(QWidget* owner, const std::vector<tMotionLine>& lines, const char* actionList);
    ~TfmMotionWindow() override;

    void SyncStaticMarker(Tsp_LineMarker* source) override;
    void SyncLineMarker(Tsp_LineMarker* source) override;
    void ExportToList(QStringList* lines) override;
    void SetXLimits(double min, double max) override;

    // Handlers of the controls and actions.
    virtual void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot0DrawEnd(TCanvas& canvas);
    void FormResize();

    // State.
    std::array<double, 256> FFirstValue{};

    // Controls besides the marked plot's (whose Line0 is the first line).
    TActionList* alLines = nullptr;
    QAction* acChooseCoords = nullptr;
    QMenu* pmZero = nullptr;
    QToolButton* tbToolsChooseCoords = nullptr;

protected:
    // The lines and their relative-readings items, in their order.
    const std::vector<Tsp_XYLine*>& MotionLines() const { return lines_; }
    const std::vector<QAction*>& RelativeItems() const { return items_; }
    // Points the window's own names at the lines and at their relative-readings items, in their order.
    void NameParts(std::initializer_list<Tsp_XYLine**> lines, std::initializer_list<QAction**> items) const;
    // A vertical marker, or a horizontal one, with a pen of width 2, hidden.
    Tsp_LineMarker* MakeMarker(const char* name, const QColor& colour, bool horizontal);
    // Puts the line chooser's button on the control bar, after the window's own controls.
    void PlaceChooser();

    QString XCaption() const;
    // The status line: the newest value of each active line that holds points.
    void ShowStatusLine();
    // The readout lines of the active lines that hold a point at index, each ended by CR LF.
    QString Readouts(int index) const;
    // The label text after a left click at index k: readouts, X and its distance to the static marker.
    QString MovingText(int k) const;
    // Places a marker on a sample and shows it.
    void PlaceMarker(Tsp_LineMarker* marker, int k);
    // "Выбор координат" for these lines, listed by their legends or by the dialog's own items.
    void ChooseLines(const std::vector<Tsp_XYLine*>& lines, bool byLegends);
    // A click the window takes for its horizontal markers; false leaves it to the vertical ones.
    virtual bool HorizontalClick(TMouseButton button, int y);
    // After the static marker was placed by a right click: the moving marker shows.
    virtual void AfterStaticPlaced();

    // At a measurement's start: the lines cleared, the markers and the add button hidden, the time
    // axis at the window's X limits. At its stop: the static marker back at 0 and the add button
    // shown. The window's actions and the plot's zooming are locked while it measures.
    void StartLines();
    void StopLines();

    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<Tsp_XYLine*> lines_;
    std::vector<QAction*> items_;
    std::vector<QString> statuses_;
    std::vector<QString> readouts_;
    std::vector<QString> headers_;
};
