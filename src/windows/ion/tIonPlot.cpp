#include "tIonPlot.h"

#include <QAction>
#include <QWidget>
#include <cmath>

#include "ActionList.h"
#include "TfmMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

Tsp_XYPlot* tIonPlot::Create(TfmMeasureMDI* window, QWidget* parent, const QString& name) {
    auto* plot = new Tsp_XYPlot(parent);
    plot->setObjectName(name);
    plot->LeftAxis()->SetCaption(QStringLiteral("Напряжение"));
    plot->BottomAxis()->SetCaption(QStringLiteral("t, c"));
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
    plot->OnAxisZoom = [window](Tsp_Axis* axis, bool& canZoom) {
        if (canZoom) window->PushAxisLimits(axis);
    };
    plot->OnDblClick = [window](Tsp_XYPlot* sender) {
        if (!sender) return;
        window->PopAxisLimits(sender->LeftAxis());
        window->PopAxisLimits(sender->BottomAxis());
        window->PopAxisLimits(sender->RightAxis());
        window->PopAxisLimits(sender->TopAxis());
    };
    return plot;
}

Tsp_XYLine* tIonPlot::CreateLine(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                 const QColor& colour) {
    auto* line = new Tsp_XYLine(owner);
    line->setObjectName(name);
    TLineAttr attr;
    attr.Color = colour;
    attr.Width = 2;
    line->SetLineAttr(attr);
    TPointAttr points = line->PointAttr();
    points.Visible = false;
    line->SetPointAttr(points);
    line->SetPlot(plot);
    return line;
}

Tsp_LineMarker* tIonPlot::CreateMarker(QObject* owner, Tsp_XYPlot* plot, const QString& name, bool moving) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(name);
    m->SetPen(QPen(moving ? QColor(255, 255, 0) : QColor(0, 255, 0), 2));
    if (moving) m->SetWhenDraw(Tsp_PlotMarker::wdAfterSeries);
    m->SetVisible(false);
    m->SetPlot(plot);
    return m;
}

void tIonPlot::SetZoomable(Tsp_XYPlot* plot, bool on) {
    plot->SetZoom(on ? zpdBoth : zpdNone);
    plot->SetPan(on ? zpdBoth : zpdNone);
}

void tIonPlot::SetActionsEnabled(QWidget* window, bool on) {
    for (TActionList* list : window->findChildren<TActionList*>())
        for (QAction* a : list->Actions()) a->setEnabled(on);
}

bool tIonPlot::ContinueOn(QWidget* owner) {
    if (!owner) return false;
    auto* actions = owner->findChild<TActionList*>(QStringLiteral("alMain"));
    QAction* action = actions ? actions->Find(QStringLiteral("acServiceContinue")) : nullptr;
    return action && action->isChecked();
}

void tIonPlot::StartX(QWidget* owner, Tsp_XYLine* line, double minX, double maxX) {
    Tsp_Axis* axis = line->Plot() ? line->Plot()->BottomAxis() : nullptr;
    if (!axis) return;
    const bool on = ContinueOn(owner);
    const double span = maxX - minX;
    if (on && line->Count() > 0 && span > 0) {
        const double d = std::trunc(line->X(line->Count() - 1) / span);
        axis->SetMinMax(d * span, (d + 1) * span);
        return;
    }
    if (!on) line->Clear();
    axis->SetMinMax(minX, maxX);
}

int tIonPlot::Nearest(const Tsp_XYDataSeries* line, double x) {
    if (!line || line->Count() == 0) return -1;
    int best = 0;
    double d = (line->X(0) - x) * (line->X(0) - x);
    for (int i = 1; i < line->Count(); ++i) {
        const double di = (line->X(i) - x) * (line->X(i) - x);
        if (di < d) {
            d = di;
            best = i;
        }
    }
    return best;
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
