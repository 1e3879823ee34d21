#include "TfmS947.h"

#include <QPushButton>

#include "ActionList.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tLineRepaintLock.h"
#include "tStreamExport.h"

TfmS947::TfmS947(QWidget* owner)
    : TfmStreamWindow(owner,
                      {QStringLiteral("RH, %"), tStreamMarkers::tStyle::ThreeLine, true, true, false}) {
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
}

TfmS947::~TfmS947() = default;

void TfmS947::OnMeasureStart() {
    TfmStreamWindow::OnMeasureStart();
    BeginMeasure();
    HideMarking();
}

void TfmS947::OnMeasureStop() {
    StopLine();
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
            FAutoAdd.Write(this, bb0, LineMarker0, StaticMarker0, Line0);
        }
    }
    FollowNewest();
}

void TfmS947::ExportToList(QStringList* lines) {
    tStreamExport::AllPoints(this, QStringLiteral("t, с\t") + Markers.YCaption(), Line0, lines);
}
