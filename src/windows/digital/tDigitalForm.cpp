#include "tDigitalForm.h"

#include <QBoxLayout>
#include <QLabel>

#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"
#include "tStreamPlot.h"

void tDigitalForm::AddToBar(TfmMeasureMDI* window, QWidget* widget, int row) {
    auto* bar = static_cast<QVBoxLayout*>(window->cbMDI->layout());
    auto* line = static_cast<QHBoxLayout*>(bar->itemAt(row)->layout());
    // The row ends with its free space.
    line->insertWidget(line->count() - 1, widget);
}

void tDigitalForm::SetBody(TfmMeasureMDI* window, QWidget* body) {
    auto* layout = static_cast<QVBoxLayout*>(window->layout());
    for (int i = 0; i < layout->count(); ++i)
        if (layout->itemAt(i)->spacerItem()) {
            delete layout->takeAt(i);
            break;
        }
    layout->insertWidget(1, body, 1);
}

void tDigitalForm::EnableActions(QWidget* window, bool enabled) {
    tStreamPlot::SetActionsEnabled(window, enabled);
}

Tsp_XYPlot* tDigitalForm::NewPlot(QWidget* parent, const QString& name) {
    auto* plot = new Tsp_XYPlot(parent);
    plot->setObjectName(name);
    plot->BottomAxis()->SetCaption(QStringLiteral("t, с"));
    plot->BottomAxis()->SetLabelFormat(QStringLiteral("###0.##"));
    plot->LeftAxis()->SetLabelFormat(QStringLiteral("###0.##"));
    plot->SetZoomShiftKeys(ssAlt);
    return plot;
}

Tsp_LineMarker* tDigitalForm::NewMarker(QObject* owner, Tsp_XYPlot* plot, const QString& name,
                                        const QColor& colour) {
    auto* m = new Tsp_LineMarker(owner);
    m->setObjectName(name);
    m->SetPen(QPen(colour, 2));
    m->SetWhenDraw(Tsp_PlotMarker::wdAfterSeries);
    m->SetPlot(plot);
    m->SetVisible(false);
    return m;
}

void tDigitalForm::CopyText(QLabel* label) {
    if (label) tStreamPlot::CopyText(label->text());
}
