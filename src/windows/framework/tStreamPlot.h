#pragma once
// The plot of a stream window and its handlers: the time plot in the window's free space (left axis
// with the quantity's caption, bottom axis "t, с", 11 ticks, labels "###0.##", dotted grey grid on
// both, zooming with the Alt key), its line, the zoom history (each zoom pushes the axis's limits, a
// double click undoes one step on every axis), the add button's place at the plot's top right
// corner and copying a readout. Every sensor window takes its plot and form handlers from here.
#include <QColor>
#include <QString>
#include <initializer_list>

class QLabel;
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
    // A dotted grey grid on each axis and, when given, their label format.
    static void GridAxes(std::initializer_list<Tsp_Axis*> axes, const QString& labelFormat = QString());
    // Connects the zoom history of the window's axes: OnAxisZoom pushes, OnDblClick pops every axis.
    static void ConnectZoomHistory(TfmMeasureMDI* window, Tsp_XYPlot* plot);
    // One zoom step undone on the left, bottom, right and top axes.
    static void UndoZoom(TfmMeasureMDI* window, Tsp_XYPlot* plot);
    // The add button at the plot's top right corner, 5 pixels under the control bar (its height
    // counted while it is not hidden), in front.
    static void PlaceAddButton(QWidget* controlBar, Tsp_XYPlot* plot, QWidget* button);
    // Buttons side by side at the plot's top right corner, in front: the last one 5 pixels in from
    // the plot's right edge, each other one 5 pixels left of the next, their tops at top. Positions
    // are in the buttons' parent: the plot itself or a widget holding it.
    static void PlaceAtTopRight(QWidget* plot, std::initializer_list<QWidget*> buttons, int top);
    // The text on the clipboard.
    static void CopyText(const QString& text);
    // A readout label whose double click puts its text on the clipboard; the click goes no further.
    static void CopyOnDoubleClick(QLabel* label);
};
