#pragma once
// Routines the motion windows share: the nearest sample of a line, the legend box drawn after every
// redraw, the switch of every action of a window, the added-point message and the trimming of replies.
class QString;
class QWidget;
class TCanvas;
class Tsp_XYDataSeries;
class Tsp_XYPlot;

// The index of the point of the line nearest to x by the squared distance in X, the lowest index
// winning a tie; -1 when the line holds no point.
int NearestPoint(const Tsp_XYDataSeries* line, double x);
// The legend box in the top left corner of the plot field: a row for each active data line that
// holds a point, with the line's own legend sample and its legend text. Nothing when no line
// qualifies or the box would not fit the field.
void DrawLegendBox(Tsp_XYPlot* plot, TCanvas& canvas);
// Enables or disables every action of the window's action lists.
void SetFormActionsEnabled(QWidget* window, bool enabled);
// Tells the main window that the window of this tag added a marked point.
void PostPointAdded(int tag);
// A device reply without the blanks and control characters that pad it at either end.
QString TrimmedReply(const QString& reply);
