#include "tStreamPlot.h"

#include <QAction>

#include "ActionList.h"
#include "Tsp_XYPlot.h"

void tStreamPlot::SetZoomable(Tsp_XYPlot* plot, bool on) {
    plot->SetZoom(on ? zpdBoth : zpdNone);
    plot->SetPan(on ? zpdBoth : zpdNone);
}

void tStreamPlot::SetActionsEnabled(QWidget* window, bool on) {
    for (TActionList* list : window->findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(on);
}

void tStreamPlot::LockForMeasure(QWidget* window, Tsp_XYPlot* plot, bool locked) {
    SetActionsEnabled(window, !locked);
    SetZoomable(plot, !locked);
}
