#include "TfmStreamWindow.h"

#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Tsp_XYLine.h"

TfmStreamWindow::TfmStreamWindow(QWidget* owner, const tStreamLayout& layout)
    : TfmDatMeasureMDI(owner), tSingleLine(this, layout.Look()), ranged_(layout.ranged) {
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

void TfmStreamWindow::InsertInBar(QWidget* widget, int place) {
    auto* bar = static_cast<QVBoxLayout*>(cbMDI->layout());
    static_cast<QHBoxLayout*>(bar->itemAt(0)->layout())->insertWidget(place, widget);
}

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

double TfmStreamWindow::NextTimeX(int count, double period) const {
    return tStreamAverager::TimeX(Line0->Count(), count, period);
}

QJsonObject TfmStreamWindow::State() {
    QJsonObject o = tStreamLayout::State(*this, *this);
    DescribeState(o);
    return o;
}
