#pragma once
// The plot of the plain stream windows: put in place of the window's free space, and its lines'
// colours by channel.
#include <QColor>
#include <QStringList>
#include <vector>

class Tsp_XYPlot;
class TfmMDI;
class TfmMeasureMDI;
class Tsp_XYDataSeries;
class Tsp_XYLine;

Tsp_XYPlot* CreatePlainStreamPlot(TfmMDI* window);
// The look of a plot against time: the bottom axis "t, с", labels "###0.##" on the left and bottom
// axes, zooming with the Alt key.
void SetTimeAxes(Tsp_XYPlot* plot);
QColor PlainStreamColor(int channel);
// Moves the time axis as the window's rule does for each new sample, once for a run of growing
// times: the same steps, with only the run's last time looked at.
void FollowTime(TfmMeasureMDI* window, Tsp_XYDataSeries* line, double lastX);
// The data lines of a plain window: for each line with samples a time column ("t, с") and a value
// column (its legend), one row per sample; a shorter line leaves its cells of later rows empty.
void ExportPlainLines(const TfmMeasureMDI* window, const std::vector<Tsp_XYLine*>& lines, QStringList* out);
