/*
 * Builds a time plot for a window and puts averaged values on a line, either appending a point or
 * rewriting the newest one.
 */
#include "tIonPlot.h"

#include "TfmMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tPlotStyle.h"
#include "tZoomHistory.h"

Tsp_XYPlot* tIonPlot::Create(TfmMeasureMDI* window, QWidget* parent, const QString& name) {
    auto* plot = new Tsp_XYPlot(parent);
    plot->setObjectName(name);
    plot->LeftAxis()->SetCaption(QStringLiteral("Напряжение"));
    plot->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    tPlotStyle::StyleAxes(plot);
    tZoomHistory::Connect(window, plot);
    return plot;
}

void tIonPlot::Place(int mode, Tsp_XYLine* line, double m, double timeX, const tTakePress& takePress) {
    double x = 0;
    switch (mode) {
        case 0:
        case 4:
        case 5:
            line->AddXY(timeX, m);
            break;
        case 1:
        case 2:
            // Without a press the last point is rewritten; a press appends a new one and leaves
            // the former last point fixed. On an empty line takePress is not reached here, so the
            // other branch calls it to obtain x.
            if (line->Count() > 0 && !takePress(&x)) {
                line->ReplaceXY(line->Count() - 1, x, m);
            } else {
                if (line->Count() == 0) takePress(&x);
                line->AddXY(x, m);
            }
            break;
        case 3:
            if (takePress(&x)) line->AddXY(x, m);
            break;
        default:
            break;
    }
}
