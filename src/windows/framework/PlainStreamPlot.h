#pragma once
// The plot of the plain stream windows: put in place of the window's free space, and its lines'
// colours by channel.
#include <QColor>

class Tsp_XYPlot;
class TfmMDI;

Tsp_XYPlot* CreatePlainStreamPlot(TfmMDI* window);
QColor PlainStreamColor(int channel);
