#pragma once
// The window of the pressure sensor D077: the absolute pressure over time above the pressure
// pulsations over time, their time axes zoomed and panned together; horizontal markers on the
// pulsation plot read amplitudes, and a double click on the status bar shows the pulsations computed
// from the absolute pressure.
#include "TfmTwoQuantity.h"

class QToolButton;

class TfmD077 : public TfmTwoQuantity {
    Q_OBJECT
public:
    explicit TfmD077(QWidget* owner);

    void OnMeasureStart() override;
    void InitExperiment(const tMySensor& sensor) override;
    void SetYLimits(double min, double max) override;
    void PlotMouseUp(Tsp_XYPlot* plot, TMouseButton button, int x, int y) override;

    // Handlers of the controls and actions.
    void PlotAxisZoom(Tsp_Axis* axis, bool& canZoom);
    void PlotDblClick(Tsp_XYPlot* plot);
    void PlotMouseMove(Tsp_XYPlot* plot);
    void stbDataDblClick();

    // The blocks over which the computed pulsations take the mean pressure.
    static constexpr int kBlock = 20;

    Tsp_XYLine* LineC = nullptr;
    Tsp_LineMarker* hStaticMarkerX = nullptr;
    Tsp_LineMarker* hLineMarkerX = nullptr;
    QToolButton* sbMarker = nullptr;

protected:
    void ApplyRange2ToAxes() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Tsp_XYPlot* Other(Tsp_XYPlot* plot) const { return plot == PlotF ? PlotX : PlotF; }
    // The readout of a pair: its last line lastTime (a time from the static marker when lastFromStatic),
    // the status line's statusTime from the static marker.
    void VerticalReadout(int index, double lastTime, bool lastFromStatic, double statusTime);
};
