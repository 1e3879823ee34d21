#pragma once
// The Y range of a sensor window, mixed into the windows that keep one: the limits FMinY..FMaxY with
// the automatic minimum and maximum, the tool bar of its three actions at the third place of the
// control bar's first row (the automatic minimum, the limits dialog "Ось Y", the automatic maximum),
// and the rule that keeps a new value in view.
#include <QPointer>

#include <vector>

#include "Tsp_Axis.h"

class QAction;
class QObject;
class QToolBar;
class TActionList;
class TfmMeasureMDI;
class Tsp_XYDataSeries;

class tYAxisRange {
public:
    virtual ~tYAxisRange();

    // Keeps the limits (a window that shows them on its plot adds that). An axis end that followed
    // the data by itself goes back to the end its axis is given, so the limits show as set.
    virtual void SetYLimits(double min, double max);
    // Keeps y in view on the series' Y axis. Above the axis: with the automatic maximum the axis
    // grows by itself; a value a quarter of the span or more above moves the top there plus a quarter
    // (or centres the span on it), a nearer one moves the axis up by a quarter. Below the axis one
    // call moves it down by a quarter of the span, however far the value lies; with the automatic
    // minimum the axis grows by itself.
    virtual void AdjustYAxis(Tsp_XYDataSeries* series, double y);

    // Handlers of the controls and actions. Clearing an automatic end gives that end of every axis
    // back its fixed limit (the one last set, by "Ось Y" or the experiment).
    void acFixMinYExecute(QObject* sender);
    void acFixMaxYExecute(QObject* sender);
    void acChangeYLimitsExecute();

    bool FAutoMinY = false;
    bool FAutoMaxY = false;
    double FMaxY = 100;
    double FMinY = 0;

    QToolBar* tbYAxis = nullptr;
    TActionList* alYAxis = nullptr;
    QAction* acFixMinY = nullptr;
    QAction* acChangeYLimits = nullptr;
    QAction* acFixMaxY = nullptr;

protected:
    // Builds the tool bar into the window's control bar.
    explicit tYAxisRange(TfmMeasureMDI* window);

private:
    // Lets that end of the axis follow the data, and remembers the axis.
    void Follow(Tsp_Axis* axis, bool min);
    // Fixes those ends of the axes AdjustYAxis let follow the data at the limits the axes keep.
    void FixAxisEnds(bool min, bool max);

    TfmMeasureMDI* window_;
    // The axes whose end AdjustYAxis let follow the data.
    std::vector<QPointer<Tsp_Axis>> autoAxes_;
};
