#include "TfmF729.h"

#include <QPushButton>
#include <QToolButton>

#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tAutoAdd.h"
#include "tContinueCurve.h"
#include "tEntryModePlacer.h"
#include "tPointAddedNotice.h"
#include "tStreamExport.h"
#include "tStreamReplies.h"

TfmF729::TfmF729(QWidget* owner) : TfmF729(owner, QStringLiteral("t, °C")) {}

TfmF729::TfmF729(QWidget* owner, const QString& yCaption)
    : TfmStreamWindow(owner, {yCaption, tStreamMarkers::tStyle::ThreeLine, true}) {
    setObjectName(QStringLiteral("fmF729"));
    Markers.MarginReset = true;
    TPointAttr points = Line0->PointAttr();
    points.Kind = ptEllipse;
    points.Width = points.Height = 7;
    points.Color = points.BorderColor = Qt::red;
    points.Visible = false;
    Line0->SetPointAttr(points);
    hStaticMarker0 = tStreamMarkers::CreateStatic(this, Plot0, QStringLiteral("hStaticMarker0"));
    hLineMarker0 = tStreamMarkers::CreateStatic(this, Plot0, QStringLiteral("hLineMarker0"));
    for (auto [m, colour] :
         {std::pair{hStaticMarker0, QColor(Qt::blue)}, std::pair{hLineMarker0, QColor(Qt::magenta)}}) {
        m->SetOrientation(Tsp_LineMarker::moHorizontal);
        m->SetAxis(Tsp_Axis::akLeft);
        m->SetPen(QPen(colour, 1));
    }
    sbMarker = new QToolButton(cbMDI);
    sbMarker->setObjectName(QStringLiteral("sbMarker"));
    sbMarker->setCheckable(true);
    sbMarker->setToolTip(QStringLiteral("Фиксирует на экране вертикальные маркеры"));
    sbMarker->hide();
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
    // The sensor's value range sets the Y axis (the framework's own registrations reach the same
    // overrides, so each reply is handled once).
    AddRequestHandler(QStringLiteral("MIN_VALUE=?"), &TfmF729::OnGetMinValue);
    AddRequestHandler(QStringLiteral("MAX_VALUE=?"), &TfmF729::OnGetMaxValue);
    FFreq = 35000;
    FMinFreq = 35000;
    FMaxFreq = 1000000;
    SetYLimits(0, 100);
    LineMarker0->SetVisible(false);
}

TfmF729::~TfmF729() = default;

void TfmF729::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    FMinY = tStreamReplies::Number(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmF729::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    FMaxY = tStreamReplies::Number(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmF729::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    LockForMeasure(true);
    Markers.Hide();
    bb0->hide();
    tContinueCurve::Apply(Owner(), Line0, Plot0->BottomAxis(), FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    StartAverage();
}

void TfmF729::OnMeasureStop() {
    LockForMeasure(false);
    bb0->show();
    FormResize();
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    TfmStreamWindow::OnMeasureStop();
}

void TfmF729::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0) return;
    AverageChannel0(values, channel, [this](double mean, int count, double period) {
        tEntryModePlacer::Place(Line0, mean, NextTimeX(count, period), Tag);
    });
    FollowNewest();
    tAutoAdd::WriteNewest(this, bb0, LineMarker0, StaticMarker0, Line0);
}

void TfmF729::ExportToList(QStringList* lines) {
    tStreamExport::MarkedOrBounded(this, Markers.XCaption() + u'\t' + Markers.YCaption(), Line0, LineMarker0,
                                   StaticMarker0, lines);
}

void TfmF729::Plot0MouseUp(TMouseButton button, int x, int y) {
    // Markers are placed only once a measurement has ended.
    if (bb0->isHidden()) return;
    TfmStreamWindow::Plot0MouseUp(button, x, y);
}

void TfmF729::SyncStaticMarker(Tsp_LineMarker* source) {
    Markers.SyncStatic(source);
}

void TfmF729::SyncLineMarker(Tsp_LineMarker* source) {
    Markers.SyncLine(source);
}

void TfmF729::AddMarkedPoint() {
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true,
                    hLineMarker0->Visible() ? hLineMarker0 : nullptr,
                    hStaticMarker0->Visible() ? hStaticMarker0 : nullptr);
}

void TfmF729::AddToProcess() {
    if (bb0->isHidden()) return;
    AddMarkedPoint();
}

void TfmF729::bb0Click() {
    AddMarkedPoint();
    tPointAddedNotice::Post(Tag);
}

TfmQ947::TfmQ947(QWidget* owner) : TfmF729(owner, QStringLiteral("m, г")) {
    setObjectName(QStringLiteral("fmQ947"));
}

bool TfmQ947::GetLastValue(int, double* value) {
    if (Line0->Count() == 0) return false;
    if (value) *value = Line0->Y(Line0->Count() - 1);
    return true;
}
