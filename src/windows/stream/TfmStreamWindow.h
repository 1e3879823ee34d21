#pragma once
// The common body of the stream windows of one quantity over time: the plot Plot0 with its line
// Line0, the moving marker LineMarker0 (and, in the windows that mark samples, the static marker
// StaticMarker0 and the add button bb0), the readout label lbData, the zoom history, the window locked
// while it measures, averaging of channel 0 on the time axis, and the limits applied to the plot.
#include <QJsonObject>

#include "TfmDatMeasureMDI.h"
#include "tStreamAverager.h"
#include "tStreamMarkers.h"

class QLabel;
class QPushButton;
class Tsp_LineMarker;
class Tsp_XYLine;
class Tsp_XYPlot;

class TfmStreamWindow : public TfmDatMeasureMDI {
    Q_OBJECT
public:
    struct tLayout {
        QString yCaption;
        tStreamMarkers::tStyle style = tStreamMarkers::tStyle::Sample;
        // The static marker and the add button bb0 (hidden until the first measurement has ended).
        bool marking = false;
    };
    TfmStreamWindow(QWidget* owner, const tLayout& layout);
    ~TfmStreamWindow() override;

    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;

    // What the window shows, for the scripted run's state: the readout, the status text, the axes'
    // captions and limits, the markers and the add button.
    Q_INVOKABLE QJsonObject State();

    // Published handlers.
    virtual void Plot0MouseUp(TMouseButton button, int x, int y);
    void Plot0DblClick();
    void FormResize();

    // Components.
    Tsp_XYPlot* Plot0 = nullptr;
    Tsp_XYLine* Line0 = nullptr;
    Tsp_LineMarker* LineMarker0 = nullptr;
    Tsp_LineMarker* StaticMarker0 = nullptr;
    QLabel* lbData = nullptr;
    QPushButton* bb0 = nullptr;

    tStreamMarkers Markers;

protected:
    // Locks (measuring) or unlocks the window: its actions and the plot's zooming and panning.
    void LockForMeasure(bool locked);
    // Starts a fresh average of the count in edAVG.
    void StartAverage();
    // Averages the values of channel 0 (others are ignored); at each completed average place(mean,
    // count, T) runs with the sampling period T in seconds, and the status bar shows the mean.
    void AverageChannel0(const std::vector<double>* values, unsigned char channel,
                         const std::function<void(double mean, int count, double period)>& place);
    // Keeps the newest point in view.
    void FollowNewest();
    // The point X of the next time-mode average on Line0.
    double NextTimeX(int count, double period) const;
    // What a descendant adds to State().
    virtual void DescribeState(QJsonObject&) {}

    void resizeEvent(QResizeEvent* event) override;

    tStreamAverager FAverager;
};
