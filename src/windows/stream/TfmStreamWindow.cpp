/*
 * Carries a window with one line from the start of a measurement to its export. ranged_ and
 * averaged_, taken from the layout at construction, decide how much is done here and how much is
 * left to TfmDatMeasureMDI. In an averaged run BeginMeasure readies Line0 and FAverager, AddValues
 * turns blocks into points, and stopping ends the line. Descendants with averaged_ off call the
 * same protected helpers from their own overrides.
 */
#include "TfmStreamWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tLineRepaintLock.h"
#include "tStreamExport.h"

// The plot comes with tSingleLine, so the limits are applied in the body, once both bases exist.
TfmStreamWindow::TfmStreamWindow(QWidget* owner, const tStreamLayout& layout)
    : TfmDatMeasureMDI(owner),
      tSingleLine(this, layout.Look()),
      ranged_(layout.ranged),
      averaged_(layout.averaged) {
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
}

TfmStreamWindow::~TfmStreamWindow() = default;

void TfmStreamWindow::OnGetMinValue(const QString& request, const QString& reply, bool& handled) {
    if (!ranged_) return TfmDatMeasureMDI::OnGetMinValue(request, reply, handled);
    tStreamLayout::TakeYLimit(*this, FMinY, reply);
    handled = true;
}

void TfmStreamWindow::OnGetMaxValue(const QString& request, const QString& reply, bool& handled) {
    if (!ranged_) return TfmDatMeasureMDI::OnGetMaxValue(request, reply, handled);
    tStreamLayout::TakeYLimit(*this, FMaxY, reply);
    handled = true;
}

void TfmStreamWindow::OnMeasureStart() {
    TfmDatMeasureMDI::OnMeasureStart();
    if (!averaged_) return;
    BeginMeasure();
    HideMarking();
}

void TfmStreamWindow::OnMeasureStop() {
    if (averaged_) StopLine();
    TfmDatMeasureMDI::OnMeasureStop();
}

void TfmStreamWindow::AddValues(std::vector<double>* values, unsigned char channel, int zero) {
    if (!averaged_) return TfmDatMeasureMDI::AddValues(values, channel, zero);
    if (channel != 0) return;
    {
        // The inner braces release this lock before FollowNewest runs.
        tLineRepaintLock hold({Line0});
        AverageChannel0(values, channel, [this](double mean, int count, double period) {
            Line0->AddXY(NextTimeX(count, period), mean);
        });
        // Until the first average completes the line may be empty, and the marker would get the
        // tag -1.
        if (Line0->Count() > 0) {
            // The add button writes the newest point until the user moves the marker.
            LineMarker0->SetTag(Line0->Count() - 1);
            FAutoAdd.Write(this, bb0, LineMarker0, StaticMarker0, Line0);
        }
    }
    FollowNewest();
}

void TfmStreamWindow::ExportToList(QStringList* lines) {
    if (!averaged_) return TfmDatMeasureMDI::ExportToList(lines);
    tStreamExport::AllPoints(this, QStringLiteral("t, с\t") + Markers.YCaption(), Line0, lines);
}

// Must run before the first block: the averager's counters begin at 0, the first sample would take
// them to -1, and no average would ever complete.
void TfmStreamWindow::StartAverage() {
    FAverager.Start(AverageCount());
}

void TfmStreamWindow::BeginMeasure() {
    ContinueLine();
    StartAverage();
}

QToolBar* TfmStreamWindow::AddButtonBar() {
    auto* bar = new QToolBar(cbMDI);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    InsertInBar(bar, 1);
    return bar;
}

// Relies on cbMDI having a vertical layout whose first item is a horizontal one, as the casts are
// unchecked. Places count from 0, so 1 is the second.
void TfmStreamWindow::InsertInBar(QWidget* widget, int place) {
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    static_cast<QHBoxLayout*>(bar->itemAt(0)->layout())->insertWidget(place, widget);
}

// After a fresh start with a count of 10, a block of 25 samples calls place twice and leaves 5
// samples in the sum for the next block. The status line then gets the second mean only.
void TfmStreamWindow::AverageChannel0(const std::vector<double>* values, unsigned char channel,
                                      const std::function<void(double, int, double)>& place) {
    if (channel != 0 || !values) return;
    const double period = tStreamAverager::PeriodSeconds(FFreq);
    // The status line shows the newest value: it is written once a run, not once a value.
    bool placed = false;
    double newest = 0;
    FAverager.Add(0, *values, AverageCount(), [&](double mean, int count, size_t) {
        place(mean, count, period);
        placed = true;
        newest = mean;
    });
    if (placed) Markers.ShowStatus(newest);
}

// X follows from the number of points on Line0, so the caller has to add exactly one point per
// average.
double TfmStreamWindow::NextTimeX(int count, double period) const {
    return tStreamAverager::TimeX(Line0->Count(), count, period);
}

QJsonObject TfmStreamWindow::State() {
    QJsonObject o = tStreamLayout::State(*this, *this);
    // Runs last, so a descendant that inserts an existing key replaces the common value.
    DescribeState(o);
    return o;
}
