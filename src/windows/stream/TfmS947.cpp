#include "TfmS947.h"

#include <QPushButton>

#include "ActionList.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tAutoAdd.h"
#include "tLineRepaintLock.h"
#include "tPointAddedNotice.h"
#include "tStreamExport.h"
#include "tStreamReplies.h"

TfmS947::TfmS947(QWidget* owner)
    : TfmStreamWindow(owner, {QStringLiteral("RH, %"), tStreamMarkers::tStyle::ThreeLine, true}) {
    setObjectName(QStringLiteral("fmS947"));
    QFont font = Plot0->font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    Plot0->setFont(font);
    TPointAttr points = Line0->PointAttr();
    points.Kind = ptCustom;
    points.BrushStyle = Qt::DiagCrossPattern;
    points.Visible = true;
    Line0->SetPointAttr(points);
    if (auto* tools = alTools)
        acSetCorrector = tools->Add(QStringLiteral("acSetCorrector"), QStringLiteral("acSetCorrector"));
    connect(bb0, &QPushButton::clicked, this, [this] { bb0Click(); });
    AddRequestHandler(QStringLiteral("MIN_VALUE=?"), &TfmS947::OnGetMinValue);
    AddRequestHandler(QStringLiteral("MAX_VALUE=?"), &TfmS947::OnGetMaxValue);
}

TfmS947::~TfmS947() = default;

void TfmS947::OnGetMinValue(const QString&, const QString& reply, bool& handled) {
    FMinY = tStreamReplies::Number(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmS947::OnGetMaxValue(const QString&, const QString& reply, bool& handled) {
    FMaxY = tStreamReplies::Number(reply);
    SetYLimits(FMinY, FMaxY);
    handled = true;
}

void TfmS947::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    LockForMeasure(true);
    Line0->Clear();
    Markers.Hide();
    Plot0->BottomAxis()->SetMinMax(FMinX, FMaxX);
    Plot0->LeftAxis()->SetMinMax(FMinY, FMaxY);
    bb0->hide();
    StartAverage();
}

void TfmS947::OnMeasureStop() {
    LockForMeasure(false);
    StaticMarker0->SetPosition(0);
    StaticMarker0->SetTag(0);
    bb0->show();
    FormResize();
    TfmStreamWindow::OnMeasureStop();
}

void TfmS947::AddValues(std::vector<double>* values, unsigned char channel, int) {
    if (channel != 0) return;
    {
        tLineRepaintLock hold({Line0});
        AverageChannel0(values, channel, [this](double mean, int count, double period) {
            Line0->AddXY(NextTimeX(count, period), mean);
        });
        if (Line0->Count() > 0) {
            // The add button writes the newest point until the user moves the marker.
            LineMarker0->SetTag(Line0->Count() - 1);
            tAutoAdd::WriteNewest(this, bb0, LineMarker0, StaticMarker0, Line0);
        }
    }
    FollowNewest();
}

void TfmS947::ExportToList(QStringList* lines) {
    tStreamExport::AllPoints(this, QStringLiteral("t, с\t") + Markers.YCaption(), Line0, lines);
}

void TfmS947::Plot0MouseUp(TMouseButton button, int x, int y) {
    if (bb0->isHidden()) return;
    TfmStreamWindow::Plot0MouseUp(button, x, y);
}

void TfmS947::bb0Click() {
    AddPointToTable(bb0, LineMarker0, StaticMarker0, Line0, true, nullptr, nullptr);
    tPointAddedNotice::Post(Tag);
}
