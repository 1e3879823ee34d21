#include "TfmStreamWindow.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FormatFloat.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tPointAddedNotice.h"
#include "tPlotButtons.h"
#include "tPlotStyle.h"
#include "tStreamPlot.h"
#include "tTextCopy.h"
#include "tZoomHistory.h"
#include "tStreamReplies.h"

namespace {

struct Parts {
    Tsp_XYPlot* plot;
    Tsp_XYLine* line;
    Tsp_LineMarker* moving;
    Tsp_LineMarker* fixed;
    QLabel* label;
};

Parts MakeParts(TfmDatMeasureMDI* w, const TfmStreamWindow::tLayout& layout) {
    Parts p{};
    p.plot = tPlotStyle::CreateTimePlot(w, layout.yCaption);
    p.line = tPlotStyle::CreateLine(w, p.plot, QStringLiteral("Line0"), Qt::red);
    p.moving = tStreamMarkers::CreateMoving(w, p.plot);
    if (layout.marking) p.fixed = tStreamMarkers::CreateStatic(w, p.plot);
    p.label = new QLabel(w->cbMDI);
    p.label->setObjectName(QStringLiteral("lbData"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setBold(true);
    p.label->setFont(font);
    p.label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    p.label->hide();
    auto* bar = static_cast<QVBoxLayout*>(w->cbMDI->layout());
    static_cast<QHBoxLayout*>(bar->itemAt(0)->layout())->insertWidget(0, p.label, 1);
    return p;
}

}  // namespace

TfmStreamWindow::TfmStreamWindow(QWidget* owner, const tLayout& layout)
    : TfmDatMeasureMDI(owner),
      Markers([&] {
          const Parts p = MakeParts(this, layout);
          Plot0 = p.plot;
          Line0 = p.line;
          LineMarker0 = p.moving;
          StaticMarker0 = p.fixed;
          lbData = p.label;
          return tStreamMarkers(this, Plot0, Line0, LineMarker0, StaticMarker0, lbData, layout.style);
      }()),
      ranged_(layout.ranged),
      following_(layout.following) {
    tTextCopy::CopyOnDoubleClick(lbData);
    tZoomHistory::Connect(this, Plot0);
    Plot0->OnMouseUp = [this](Tsp_XYPlot*, TMouseButton button, TShiftState, int x, int y) {
        Plot0MouseUp(button, x, y);
    };
    if (layout.marking) {
        bb0 = new QPushButton(QStringLiteral("+"), this);
        bb0->setObjectName(QStringLiteral("bb0"));
        bb0->setToolTip(QStringLiteral("Добавить точку в таблицу"));
        bb0->setFixedSize(24, 24);
        bb0->hide();
        connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
    }
    SetXLimits(FMinX, FMaxX);
    SetYLimits(FMinY, FMaxY);
}

TfmStreamWindow::~TfmStreamWindow() = default;

void TfmStreamWindow::SetXLimits(double min, double max) {
    TfmDatMeasureMDI::SetXLimits(min, max);
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
}

void TfmStreamWindow::SetYLimits(double min, double max) {
    TfmDatMeasureMDI::SetYLimits(min, max);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
}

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

void TfmStreamWindow::SyncStaticMarker(Tsp_LineMarker* source) {
    if (following_) Markers.SyncStatic(source);
}

void TfmStreamWindow::SyncLineMarker(Tsp_LineMarker* source) {
    if (following_) Markers.SyncLine(source);
}

void TfmStreamWindow::AddMarkedPoint() {
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true, nullptr, nullptr);
}

void TfmStreamWindow::bb0Click() {
    AddMarkedPoint();
    tPointAddedNotice::Post(Tag);
}

void TfmStreamWindow::LockForMeasure(bool locked) {
    tStreamPlot::LockForMeasure(this, Plot0, locked);
}

void TfmStreamWindow::StartAverage() {
    FAverager.Start(AverageCount());
}

void TfmStreamWindow::BeginMeasure() {
    LockForMeasure(true);
    Line0->Clear();
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    StartAverage();
}

void TfmStreamWindow::HideMarking() {
    Markers.Hide();
    if (bb0) bb0->hide();
}

void TfmStreamWindow::EndMeasure() {
    LockForMeasure(false);
    if (!bb0) return;
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    bb0->show();
    FormResize();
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

void TfmStreamWindow::FollowNewest() {
    const int n = Line0->Count();
    if (n == 0) return;
    AdjustXAxis(Line0, Line0->X(n - 1));
    AdjustYAxis(Line0, Line0->Y(n - 1));
}

void TfmStreamWindow::Plot0MouseUp(TMouseButton button, int x, int) {
    if (bb0 && bb0->isHidden()) return;
    Markers.MouseUp(button, x);
}

void TfmStreamWindow::Plot0DblClick() {
    tZoomHistory::Undo(this, Plot0);
}

void TfmStreamWindow::FormResize() {
    if (bb0) tPlotButtons::PlaceAddButton(cbMDI, Plot0, bb0);
}

void TfmStreamWindow::resizeEvent(QResizeEvent* event) {
    TfmDatMeasureMDI::resizeEvent(event);
    FormResize();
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
