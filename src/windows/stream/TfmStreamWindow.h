#pragma once
// The common body of the stream windows of one quantity over time: the plot Plot0 with its line
// Line0, the moving marker LineMarker0 (and, in the windows that mark samples, the static marker
// StaticMarker0 and the add button bb0 writing the marked sample into the processing table), the
// readout label lbData, the zoom history, the window locked while it measures, averaging of channel 0
// on the time axis, the limits applied to the plot, and, as the window's layout asks, the sensor's
// value range for the Y axis and the other windows' markers followed.
#include <QJsonObject>

#include "TfmDatMeasureMDI.h"
#include "tMarkedPlot.h"
#include "tStreamAverager.h"
#include "tStreamMarkers.h"

class QToolBar;
class QToolButton;
class Tsp_LineMarker;

class TfmStreamWindow : public TfmDatMeasureMDI, public tMarkedPlot {
    Q_OBJECT
public:
    struct tLayout {
        QString yCaption;
        tStreamMarkers::tStyle style = tStreamMarkers::tStyle::Sample;
        // The static marker and the add button bb0 (hidden until the first measurement has ended; the
        // markers are placed only while it shows).
        bool marking = false;
        // The sensor's MIN_VALUE and MAX_VALUE answers set the Y limits.
        bool ranged = false;
        // The markers follow the other windows' markers.
        bool following = false;
    };
    TfmStreamWindow(QWidget* owner, const tLayout& layout);
    ~TfmStreamWindow() override;

    void SetXLimits(double min, double max) override;
    void SetYLimits(double min, double max) override;
    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;
    void SyncStaticMarker(Tsp_LineMarker* source) override;
    void SyncLineMarker(Tsp_LineMarker* source) override;

    // What the window shows, for the scripted run's state: the readout, the status text, the axes'
    // captions and limits, the markers and the add button.
    Q_INVOKABLE QJsonObject State();

    // Handlers of the controls and actions.
    virtual void Plot0MouseUp(TMouseButton button, int x, int y);
    // The marked sample into the processing table, then the notice of the added point.
    virtual void bb0Click();
    void Plot0DblClick();
    void FormResize();

    tStreamMarkers Markers;

protected:
    // Writes the marked sample of Line0 into the processing table.
    virtual void AddMarkedPoint();
    // Locks (measuring) or unlocks the window: its actions and the plot's zooming and panning.
    void LockForMeasure(bool locked);
    // A measurement begins: the window locked, Line0 emptied, the plot at the limits, a fresh average.
    void BeginMeasure();
    // Both markers hidden (HideMarkers) and the add button with them.
    void HideMarking();
    // A measurement has ended: the window unlocked; a marking window's static marker back at 0 and
    // its add button shown.
    void EndMeasure();
    // A tool bar of text buttons at the second place of the control bar's first row, and its buttons.
    QToolBar* AddButtonBar();
    static QToolButton* AddTextButton(QToolBar* bar, const char* name, const QString& caption,
                                      bool checkable);
    // The widget at that place of the control bar's first row.
    void InsertInBar(QWidget* widget, int place);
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

private:
    bool ranged_;
    bool following_;
};
