/*
 * Forwards the nearest-point search, legend drawing and reply trimming to shared helpers, and
 * itself switches window actions and posts the added-point message.
 */
#include "MotionPlot.h"

#include <QAction>
#include <QBrush>
#include <QCoreApplication>
#include <QPen>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "ActionList.h"
#include "LabMessageEvent.h"
#include "LabMessages.h"
#include "TCanvas.h"
#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"
#include "Utils.h"
#include "tLegendBox.h"
#include "tNearestSample.h"

int NearestPoint(const Tsp_XYDataSeries* line, double x) {
    return tNearestSample::Find(line, x);
}

void DrawLegendBox(Tsp_XYPlot* plot, TCanvas& canvas) {
    tLegendBox::Draw(plot, canvas);
}

void SetFormActionsEnabled(QWidget* window, bool enabled) {
    if (!window) return;
    // The search is recursive, so lists owned by nested children are switched too.
    for (TActionList* list : window->findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(enabled);
}

void PostPointAdded(int tag) {
    // Posting returns before the message is handled, and Qt's queue takes ownership of the event.
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new tLabMessageEvent(WM_LAB_POINT_ADDED, tag, 0));
}

QString TrimmedReply(const QString& s) {
    return TrimReply(s);
}
