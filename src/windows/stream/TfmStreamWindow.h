#pragma once
// The common base of the stream windows of one quantity over time: the single-quantity body
// (tSingleLine) in the stream look, averaging of channel 0 on the time axis, the limits applied to
// the plot, and, as the window's layout (tStreamLayout) asks, the sensor's value range for the Y
// axis, the other windows' markers followed, and the averaged window's whole run.
#include <QJsonObject>

#include "TfmDatMeasureMDI.h"
#include "tSingleLine.h"
#include "tStreamAverager.h"
#include "tStreamLayout.h"

class QToolBar;
class QToolButton;

class TfmStreamWindow : public TfmDatMeasureMDI, public tSingleLine {
    Q_OBJECT
public:
    TfmStreamWindow(QWidget* owner, const tStreamLayout& layout);
    ~TfmStreamWindow() override;

    void OnGetMinValue(const QString& request, const QString& reply, bool& handled) override;
    void OnGetMaxValue(const QString& request, const QString& reply, bool& handled) override;

    // The run of a window whose layout is averaged (tStreamLayout::averaged): the base's start and
    // stop, which lock the window's controls and actions while it measures, with the line begun and
    // ended; the averages of channel 0 on Line0, the add button following the newest point and
    // writing it when the experiment adds automatically; every point exported. A window of another
    // layout gets the measure base's own.
    void OnMeasureStart() override;
    void OnMeasureStop() override;
    void AddValues(std::vector<double>* values, unsigned char channel, int zero) override;
    void ExportToList(QStringList* lines) override;

    // What the window shows, for the scripted run's state (tStreamLayout::State), and what a
    // descendant adds.
    Q_INVOKABLE QJsonObject State();

protected:
    // A measurement begins: Line0 emptied, or kept while the main window continues the curves, the
    // plot at the limits (the page of the last point of a kept line), a fresh average.
    void BeginMeasure();
    // A tool bar for text buttons (tBarControls::TextButton) at the second place of the control bar's
    // first row.
    QToolBar* AddButtonBar();
    // The widget at that place of the control bar's first row.
    void InsertInBar(QWidget* widget, int place);
    // Starts a fresh average of the count in edAVG.
    void StartAverage();
    // Averages the values of channel 0 (others are ignored); at each completed average place(mean,
    // count, T) runs with the sampling period T in seconds, and the status bar shows the mean.
    void AverageChannel0(const std::vector<double>* values, unsigned char channel,
                         const std::function<void(double mean, int count, double period)>& place);
    // The point X of the next time-mode average on Line0.
    double NextTimeX(int count, double period) const;
    // What a descendant adds to State().
    virtual void DescribeState(QJsonObject&) {}

    tStreamAverager FAverager;

private:
    bool ranged_;
    bool averaged_;
};
