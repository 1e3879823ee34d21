/*
 * Builds a plot in steps: CreateTimePlot makes it, gives it time axes, captions the left one and
 * hands it to StyleAxes, which sets the ticks and zoom keys and leaves the grids to GridAxes.
 */
#include "tPlotStyle.h"

#include "PlainStreamPlot.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

Tsp_XYPlot* tPlotStyle::CreateTimePlot(TfmMDI* window, const QString& yCaption) {
    Tsp_XYPlot* plot = CreatePlainStreamPlot(window);
    SetTimeAxes(plot);
    plot->LeftAxis()->SetCaption(yCaption);
    StyleAxes(plot);
    return plot;
}

void tPlotStyle::StyleAxes(Tsp_XYPlot* plot) {
    for (Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis()}) axis->SetTicksCount(11);
    GridAxes({plot->LeftAxis(), plot->BottomAxis()});
    plot->SetZoomShiftKeys(ssAlt);
}

Tsp_XYLine* tPlotStyle::CreateLine(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                   const QColor& colour) {
    auto* line = new Tsp_XYLine(owner);
    line->setObjectName(name);
    TLineAttr attr;
    attr.Color = colour;
    attr.Width = 2;
    line->SetLineAttr(attr);
    // The point attributes are read from the line, changed and set back, so its other symbol
    // settings stay; the line attributes above start from a fresh TLineAttr instead.
    TPointAttr points = line->PointAttr();
    points.Visible = false;
    line->SetPointAttr(points);
    line->SetPlot(plot);
    return line;
}

void tPlotStyle::GridAxes(std::initializer_list<Tsp_Axis*> axes, const QString& labelFormat) {
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : axes) {
        if (!labelFormat.isEmpty()) axis->SetLabelFormat(labelFormat);
        axis->SetGridAttr(grid);
    }
}
