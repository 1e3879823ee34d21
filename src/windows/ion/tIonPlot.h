#pragma once
// What the ion windows' plots share beyond the stream windows' pieces: a time plot placed where the
// window puts it (left axis with the quantity, bottom axis "t, с", 11 ticks, labels "###0.##", dotted
// grey grids, zooming with Alt and its history), and the placement of an averaged value by the main
// window's data-entry mode with the press asked for through the window, so that a two-channel window
// can hand a press on from one channel to the other.
#include <QString>
#include <functional>

class QWidget;
class TfmMeasureMDI;
class Tsp_XYLine;
class Tsp_XYPlot;

class tIonPlot {
public:
    static Tsp_XYPlot* Create(TfmMeasureMDI* window, QWidget* parent, const QString& name);

    // takePress(&x) answers whether "Запомнить" is pending and sets the manual abscissa.
    using tTakePress = std::function<bool(double* x)>;
    // Places the mean m by the data-entry mode: against time (0, 4, 5) at timeX; by press and with a
    // variable step (1, 2) at the manual abscissa, the newest point following m until a press keeps
    // it; with an entered abscissa (3) only on a press; other modes not at all.
    static void Place(int mode, Tsp_XYLine* line, double m, double timeX, const tTakePress& takePress);
};
