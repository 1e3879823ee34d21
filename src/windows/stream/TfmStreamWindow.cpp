#include "TfmStreamWindow.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tStreamReplies.h"

namespace {

tSingleLine::tLook Look(const TfmStreamWindow::tLayout& layout) {
    tSingleLine::tLook look;
    look.yCaption = layout.yCaption;
    look.streamPlot = true;
    look.pointSymbols = false;
    look.marking = layout.marking;
    look.horizontal = false;
    look.addHint = QStringLiteral("Добавить точку в таблицу");
    look.style = layout.style;
    look.marginReset = false;
    look.tagNewest = false;
    look.followsMarkers = layout.following;
    look.addsAndExports = false;
    return look;
}

}  // namespace

TfmStreamWindow::TfmStreamWindow(QWidget* owner, const tLayout& layout)
    : TfmDatMeasureMDI(owner), tSingleLine(this, Look(layout)), ranged_(layout.ranged) {
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
}

TfmStreamWindow::~TfmStreamWindow() = default;

void TfmStreamWindow::OnGetMinValue(const QString& request, const QString& reply, bool& handled) {
    if (!ranged_) return TfmDatMeasureMDI::OnGetMinValue(request, reply, handled);
    FMinY = tStreamReplies::Number(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmStreamWindow::OnGetMaxValue(const QString& request, const QString& reply, bool& handled) {
    if (!ranged_) return TfmDatMeasureMDI::OnGetMaxValue(request, reply, handled);
    FMaxY = tStreamReplies::Number(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmStreamWindow::StartAverage() {
    FAverager.Start(AverageCount());
}

void TfmStreamWindow::BeginMeasure() {
    ClearLine();
    StartAverage();
}

QToolBar* TfmStreamWindow::AddButtonBar() {
    auto* bar = new QToolBar(cbMDI);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    InsertInBar(bar, 1);
    return bar;
}

QToolButton* TfmStreamWindow::AddTextButton(QToolBar* bar, const char* name, const QString& caption,
                                            bool checkable) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setCheckable(checkable);
    bar->addWidget(b);
    return b;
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
    auto marker = [](const Tsp_LineMarker* m) {
        return m ? QJsonValue(QJsonObject{{QStringLiteral("visible"), m->Visible()},
                                          {QStringLiteral("tag"), m->Tag()},
                                          {QStringLiteral("position"), m->Position()}})
                 : QJsonValue(QJsonValue::Null);
    };
    QJsonObject o{{QStringLiteral("readout"), lbData->isHidden() ? QString() : lbData->text()},
                  {QStringLiteral("status"), stbData->currentMessage()},
                  {QStringLiteral("left"), Plot0->LeftAxis()->Caption()},
                  {QStringLiteral("y"), QJsonArray{Plot0->LeftAxis()->Min(), Plot0->LeftAxis()->Max()}},
                  {QStringLiteral("x"), QJsonArray{Plot0->BottomAxis()->Min(), Plot0->BottomAxis()->Max()}},
                  {QStringLiteral("period"), FFreq},
                  {QStringLiteral("lineMarker"), marker(LineMarker0)},
                  {QStringLiteral("staticMarker"), marker(StaticMarker0)},
                  {QStringLiteral("addButton"), bb0 ? !bb0->isHidden() : false}};
    DescribeState(o);
    return o;
}
