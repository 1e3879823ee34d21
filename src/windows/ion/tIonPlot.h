#pragma once
// What the ion windows' plots share: a time plot (left axis with the quantity, bottom axis "t, c",
// 11 ticks, labels "###0.##", dotted grey grids, zooming with Alt and its history), a line, the
// moving (yellow) and reference (lime) markers, the X axis at a measurement start (a continued curve
// shows the page of its last point), the nearest sample to an X, and the placement of an averaged
// value by the main window's data-entry mode.
#include <QColor>
#include <QString>
#include <functional>

class QObject;
class QWidget;
class TfmMeasureMDI;
class Tsp_LineMarker;
class Tsp_XYDataSeries;
class Tsp_XYLine;
class Tsp_XYPlot;

class tIonPlot {
public:
    static Tsp_XYPlot* Create(TfmMeasureMDI* window, QWidget* parent, const QString& name);
    static Tsp_XYLine* CreateLine(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                  const QColor& colour);
    static Tsp_LineMarker* CreateMarker(QObject* owner, Tsp_XYPlot* plot, const QString& name, bool moving);
    static void SetZoomable(Tsp_XYPlot* plot, bool on);
    // Every action of the window's action lists enabled or disabled.
    static void SetActionsEnabled(QWidget* window, bool on);

    // The check mark of the main window's "Продолжить кривую..." (off without a main window).
    static bool ContinueOn(QWidget* owner);
    // At a measurement start: a continued curve keeps its points and shows the page (of the window's
    // X span) holding the last one; otherwise the line starts empty at minX..maxX.
    static void StartX(QWidget* owner, Tsp_XYLine* line, double minX, double maxX);

    // The index of the sample nearest to x (first of equals), -1 for an empty line.
    static int Nearest(const Tsp_XYDataSeries* line, double x);

    // takePress(&x) answers whether "Запомнить" is pending and sets the manual abscissa.
    using tTakePress = std::function<bool(double* x)>;
    // Places the mean m by the data-entry mode: against time (0, 4, 5) at timeX; by press and with a
    // variable step (1, 2) at the manual abscissa, the newest point following m until a press keeps
    // it; with an entered abscissa (3) only on a press; other modes not at all.
    static void Place(int mode, Tsp_XYLine* line, double m, double timeX, const tTakePress& takePress);
};
