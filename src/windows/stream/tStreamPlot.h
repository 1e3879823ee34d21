#pragma once
// The plot of a stream window and its handlers: the time plot in the window's free space (left axis
// with the quantity's caption, bottom axis "t, с", 11 ticks, labels "###0.##", dotted grey grid on
// both, zooming with the Alt key), its line, the zoom history (each zoom pushes the axis's limits, a
// double click undoes one step on every axis), the add button's place at the plot's top right
// corner, copying a readout, and locking the window while it measures.
#include <QColor>
#include <QString>

class QObject;
class QWidget;
class TfmMDI;
class TfmMeasureMDI;
class Tsp_Axis;
class Tsp_XYLine;
class Tsp_XYPlot;

class tStreamPlot {
public:
    static Tsp_XYPlot* Create(TfmMDI* window, const QString& yCaption);
    // Eleven dotted grid divisions with "###0.##" labels on the left and bottom axes, a buffered
    // display, and zooming with Alt held.
    static void StyleAxes(Tsp_XYPlot* plot);
    // A line of width 2 without point symbols.
    static Tsp_XYLine* CreateLine(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                  const QColor& colour);
    // Connects the zoom history of the window's axes: OnAxisZoom pushes, OnDblClick pops every axis.
    static void ConnectZoomHistory(TfmMeasureMDI* window, Tsp_XYPlot* plot);
    // One zoom step undone on the left, bottom, right and top axes.
    static void UndoZoom(TfmMeasureMDI* window, Tsp_XYPlot* plot);
    // Zooming and panning both ways, or neither.
    static void SetZoomable(Tsp_XYPlot* plot, bool on);
    // Every action of the window's action lists enabled or disabled.
    static void SetActionsEnabled(QWidget* window, bool on);
    // The add button at the plot's top right corner, under the control bar, in front.
    static void PlaceAddButton(QWidget* controlBar, Tsp_XYPlot* plot, QWidget* button);
    // The text on the clipboard.
    static void CopyText(const QString& text);
};
