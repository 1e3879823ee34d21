#pragma once
// Making and styling plots and their lines: the time plot in a window's free space (left axis with
// the quantity's caption, bottom axis "t, с", 11 ticks, labels "###0.##", dotted grey grid on both,
// zooming with the Alt key), lines of width 2 without point symbols, and dotted grey grids.
#include <QColor>
#include <QString>
#include <initializer_list>

class QObject;
class TfmMDI;
class Tsp_Axis;
class Tsp_XYLine;
class Tsp_XYPlot;

class tPlotStyle {
public:
    // The time plot put in place of the window's free space, its left axis captioned yCaption.
    static Tsp_XYPlot* CreateTimePlot(TfmMDI* window, const QString& yCaption);
    // Eleven divisions with a dotted grey grid on the left and bottom axes, and zooming with Alt held.
    static void StyleAxes(Tsp_XYPlot* plot);
    // A line of width 2 without point symbols.
    static Tsp_XYLine* CreateLine(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                  const QColor& colour);
    // A dotted grey grid on each axis and, when given, their label format.
    static void GridAxes(std::initializer_list<Tsp_Axis*> axes, const QString& labelFormat = QString());
};
