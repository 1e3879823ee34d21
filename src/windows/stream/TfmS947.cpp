/*
 * Sets only the look and one tool action; the measuring run comes from TfmStreamWindow, because
 * the Averaged layout switches it on.
 */
#include "TfmS947.h"

#include "ActionList.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

TfmS947::TfmS947(QWidget* owner) : TfmStreamWindow(owner, tStreamLayout::Averaged(QStringLiteral("RH, %"))) {
    setObjectName(QStringLiteral("fmS947"));
    QFont font = Plot0->font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    Plot0->setFont(font);
    // This is a local copy, so the changes reach the line only through SetPointAttr.
    TPointAttr points = Line0->PointAttr();
    points.Kind = ptCustom;
    points.BrushStyle = Qt::DiagCrossPattern;
    points.Visible = true;
    Line0->SetPointAttr(points);
    // Without alTools the action stays null.
    if (auto* tools = alTools)
        acSetCorrector = tools->Add(QStringLiteral("acSetCorrector"), QStringLiteral("acSetCorrector"));
}

TfmS947::~TfmS947() = default;
