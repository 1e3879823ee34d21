/*
 * Places the plot's markers after a mouse click and writes the readings to the data label and
 * status bar. MouseUp has two modes, set by the Horizontal button: horizontal markers stand at the
 * clicked height, vertical ones snap to a sample of Line0. In both, the left button moves the
 * measuring marker and the right one the static reference.
 */
#include "tSweepMarkers.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "FormatFloat.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tNearestSample.h"
#include "tStreamMarkers.h"

namespace {

Tsp_Axis* AxisOf(Tsp_XYLine* line, bool x) {
    Tsp_XYPlot* plot = line->Plot();
    return x ? plot->BottomAxis() : plot->LeftAxis();
}

}  // namespace

void tSweepMarkers::MouseUp(TMouseButton button, double xv, double yv, const QString& formatX,
                            const QString& formatY) const {
    const QString X = AxisOf(Plot.Line0, true)->ShownCaption(), Y = AxisOf(Plot.Line0, false)->ShownCaption();
    if (Horizontal->isChecked()) {
        const QString plain = u' ' + Y + QStringLiteral(" = ") + FormatFloat(formatY, yv);
        if (button == mbLeft) {
            hLineMarker->SetPosition(yv);
            hLineMarker->SetVisible(true);
        } else if (button == mbRight) {
            hStaticMarker->SetPosition(yv);
            hStaticMarker->SetVisible(true);
        }
        if (button == mbLeft || button == mbRight) {
            // The clicked marker has just been shown, so only the other one needs testing. With
            // both visible the label gives measuring minus static: 3.5 against 1.2 reads as 2.3,
            // whichever was placed last.
            const bool both = button == mbLeft ? hStaticMarker->Visible() : hLineMarker->Visible();
            Plot.lbData->setText(
                both ? QStringLiteral(" d") + Y + QStringLiteral(" = ") +
                           FormatFloat(formatY, hLineMarker->Position() - hStaticMarker->Position())
                     : plain);
        }
        // Another button moves no marker and leaves the label's text as it was, but the label is
        // shown and the status bar still gets the clicked height.
        Plot.lbData->show();
        Status->showMessage(Y + QStringLiteral(" = ") + FormatFloat(formatY, yv));
        return;
    }
    // The result is an index into Line0, used below for both the position and the value, so the
    // reading belongs to a real sample and not to the point clicked.
    const int best = tNearestSample::Find(Plot.Line0, xv);
    if (button == mbLeft) {
        Plot.LineMarker0->SetPosition(Plot.Line0->X(best));
        Plot.LineMarker0->SetVisible(true);
        // The tag keeps the sample index beside the position.
        Plot.LineMarker0->SetTag(best);
        // The sample's time, or the time from the static marker ("d<X>") while that marker stands.
        Plot.lbData->setText(
            tStreamMarkers::ReferenceText(X, formatX, Plot.LineMarker0, Plot.StaticMarker0, &FormatFloat) +
            QStringLiteral("\r\n ") + Y + QStringLiteral(" = ") + FormatFloat(formatY, Plot.Line0->Y(best)));
        Plot.lbData->show();
        Status->showMessage(Y + QStringLiteral(" = ") + FormatFloat(formatY, Plot.Line0->Y(best)));
    } else if (button == mbRight) {
        Plot.StaticMarker0->SetPosition(Plot.Line0->X(best));
        Plot.StaticMarker0->SetVisible(true);
        Plot.StaticMarker0->SetTag(best);
        // The measuring marker is shown too, at whatever position it last had, so that the new
        // reference has something to be measured against. The status bar is left unchanged here.
        Plot.LineMarker0->SetVisible(true);
        Plot.lbData->setText(
            tStreamMarkers::ReferenceText(X, formatX, Plot.LineMarker0, Plot.StaticMarker0, &FormatFloat));
        Plot.lbData->show();
    }
}
