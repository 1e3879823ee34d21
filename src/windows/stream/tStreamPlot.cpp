/*
 * Builds a stream window's plot and its handlers from static helpers that keep no state of their
 * own. Create captions the axes of a plain plot and hands it to StyleAxes. The zoom history lives
 * in the window: a zoom pushes the axis's limits there, and a double click pops them through
 * UndoZoom. Both handlers hold the window by bare pointer, so it must exist whenever the plot
 * calls them.
 */
#include "tStreamPlot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

#include "ActionList.h"
#include "PlainStreamPlot.h"
#include "TfmMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

Tsp_XYPlot* tStreamPlot::Create(TfmMDI* window, const QString& yCaption) {
    Tsp_XYPlot* plot = CreatePlainStreamPlot(window);
    plot->LeftAxis()->SetCaption(yCaption);
    plot->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    StyleAxes(plot);
    return plot;
}

void tStreamPlot::StyleAxes(Tsp_XYPlot* plot) {
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis()}) {
        axis->SetTicksCount(11);
        axis->SetLabelFormat(QStringLiteral("###0.##"));
        axis->SetGridAttr(grid);
    }
    plot->SetBufferedDisplay(true);
    plot->SetZoomShiftKeys(ssAlt);
}

Tsp_XYLine* tStreamPlot::CreateLine(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                    const QColor& colour) {
    auto* line = new Tsp_XYLine(owner);
    line->setObjectName(name);
    TLineAttr attr;
    attr.Color = colour;
    attr.Width = 2;
    line->SetLineAttr(attr);
    // The current point attributes are read first, so that only the visibility changes.
    TPointAttr points = line->PointAttr();
    points.Visible = false;
    line->SetPointAttr(points);
    line->SetPlot(plot);
    return line;
}

void tStreamPlot::ConnectZoomHistory(TfmMeasureMDI* window, Tsp_XYPlot* plot) {
    plot->OnAxisZoom = [window](Tsp_Axis* axis, bool& canZoom) {
        // A zoom already refused pushes nothing; otherwise an undo would meet a step that was
        // never made.
        if (canZoom) window->PushAxisLimits(axis);
    };
    plot->OnDblClick = [window](Tsp_XYPlot* sender) { UndoZoom(window, sender); };
}

void tStreamPlot::UndoZoom(TfmMeasureMDI* window, Tsp_XYPlot* plot) {
    window->PopAxisLimits(plot->LeftAxis());
    window->PopAxisLimits(plot->BottomAxis());
    window->PopAxisLimits(plot->RightAxis());
    window->PopAxisLimits(plot->TopAxis());
}

void tStreamPlot::SetZoomable(Tsp_XYPlot* plot, bool on) {
    plot->SetZoom(on ? zpdBoth : zpdNone);
    plot->SetPan(on ? zpdBoth : zpdNone);
}

void tStreamPlot::SetActionsEnabled(QWidget* window, bool on) {
    // The search is recursive, so lists owned by nested children are switched too.
    for (TActionList* list : window->findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(on);
}

void tStreamPlot::PlaceAddButton(QWidget* controlBar, Tsp_XYPlot* plot, QWidget* button) {
    const QRect at = plot->geometry();
    // A shown bar 40 high at y 0 puts the button at 45, a hidden one at 5.
    const int top = (controlBar->isHidden() ? 0 : controlBar->height()) + controlBar->y() + 5;
    button->move(at.x() + at.width() - button->width() - 5, top);
    button->raise();
}

void tStreamPlot::CopyText(const QString& text) {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(text);
}
