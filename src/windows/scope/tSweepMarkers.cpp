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

namespace {

Tsp_Axis* AxisOf(Tsp_XYLine* line, bool x) {
    Tsp_XYPlot* plot = line->Plot();
    return x ? plot->BottomAxis() : plot->LeftAxis();
}

}  // namespace

void tSweepMarkers::MouseUp(TMouseButton button, double xv, double yv, const QString& formatX,
                            const QString& formatY) const {
    const QString X = AxisOf(Line, true)->Caption(), Y = AxisOf(Line, false)->Caption();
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
            const bool both = button == mbLeft ? hStaticMarker->Visible() : hLineMarker->Visible();
            Readout->setText(
                both ? QStringLiteral(" d") + Y + QStringLiteral(" = ") +
                           FormatFloat(formatY, hLineMarker->Position() - hStaticMarker->Position())
                     : plain);
        }
        Readout->show();
        Status->showMessage(Y + QStringLiteral(" = ") + FormatFloat(formatY, yv));
        return;
    }
    const int best = tNearestSample::Find(Line, xv);
    if (button == mbLeft) {
        LineMarker->SetPosition(Line->X(best));
        LineMarker->SetVisible(true);
        LineMarker->SetTag(best);
        Readout->setText(u' ' + X + QStringLiteral(" = ") +
                         FormatFloat(formatX, Line->X(best) - StaticMarker->Position()) +
                         QStringLiteral("\r\n ") + Y + QStringLiteral(" = ") +
                         FormatFloat(formatY, Line->Y(best)));
        Readout->show();
        Status->showMessage(Y + QStringLiteral(" = ") + FormatFloat(formatY, Line->Y(best)));
    } else if (button == mbRight) {
        StaticMarker->SetPosition(Line->X(best));
        StaticMarker->SetVisible(true);
        StaticMarker->SetTag(best);
        LineMarker->SetVisible(true);
        Readout->setText(u' ' + X + QStringLiteral(" = ") +
                         FormatFloat(formatX, LineMarker->Position() - StaticMarker->Position()));
        Readout->show();
    }
}
