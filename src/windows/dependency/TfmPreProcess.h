#pragma once
// The base of the dependency windows, which plot one measured quantity against another while a
// measurement runs: a window of its own that stays on top of the main window, centred on its owner at
// first, with a stack of axis limits per axis so that every zoom can be undone.
#include <QStringList>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "tDependencyWindow.h"

class Tsp_Axis;

class TfmPreProcess : public QWidget, public tDependencyWindow {
    Q_OBJECT
public:
    explicit TfmPreProcess(QWidget* owner);

    int Tag = 0;
    void SetTag(int tag) override { Tag = tag; }
    // The base forgets every zoom; a new measurement plots afresh.
    void OnMeasureStart() override;
    void OnMeasureStop() override {}

    bool TakesPairs() const override { return false; }
    std::vector<Tsp_XYLine*> PlottedLines() override { return {}; }
    bool GetSeriesRange(int, double*, double*) override { return false; }
    void ShowLastValues() override {}

    // The axis' limits now, on top of its stack; taking them back sets the axis to the limits on top
    // and removes them (nothing when the axis has none).
    void PushAxisLimits(Tsp_Axis* axis);
    void PopAxisLimits(Tsp_Axis* axis);
    int AxisHistoryDepth(Tsp_Axis* axis) const;

    // Runs the text save box and writes the lines (CR LF, Windows-1251); nothing when cancelled.
    static void SaveLinesAs(QWidget* parent, const QStringList& lines);
    // The window's client area as a BMP file chosen in the picture save box.
    void ExportClientPicture();

protected:
    void showEvent(QShowEvent* e) override;
    // Undoes every zoom of the axis.
    void PopAllAxisLimits(Tsp_Axis* axis);

    std::map<Tsp_Axis*, std::vector<std::pair<double, double>>> FAxisHistory;

private:
    bool placed_ = false;
};
