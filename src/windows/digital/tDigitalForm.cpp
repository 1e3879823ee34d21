/*
 * Static helpers that build and serve the controls shared by the two-state windows. They keep no
 * state of their own: the button, the markers and the window passed in carry it. A click on the
 * signal button runs the caller's function, SendSignalView turns the button's position into a
 * command, and TakeViewLetter sets the button from the reply.
 */
#include "tDigitalForm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <cmath>

#include "DeviceTypes.h"
#include "PlainStreamPlot.h"
#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"
#include "tTextCopy.h"

// The row must already exist and end with its free space. With two widgets and that space the
// count is 3, so the new widget goes in at index 2.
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
            // takeAt gives up ownership of the item, so it has to be deleted here; the loop stops
            // since the indices have shifted.
            delete layout->takeAt(i);
            break;
        }
    layout->insertWidget(1, body, 1);
}

Tsp_XYPlot* tDigitalForm::NewPlot(QWidget* parent, const QString& name) {
    auto* plot = new Tsp_XYPlot(parent);
    plot->setObjectName(name);
    SetTimeAxes(plot);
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
    if (label) tTextCopy::Copy(label->text());
}

QToolButton* tDigitalForm::NewSignalButton(TfmMeasureMDI* window, const std::function<void()>& onClick) {
    auto* button = new QToolButton(window->cbMDI);
    button->setObjectName(QStringLiteral("sbSignal"));
    button->setCheckable(true);
    button->setChecked(true);
    button->setText(QStringLiteral("N"));
    AddToBar(window, button);
    QObject::connect(button, &QToolButton::clicked, window, onClick);
    return button;
}

void tDigitalForm::SendSignalView(TfmMeasureMDI* window, const QToolButton* button) {
    // Qt toggles a checkable button before it emits clicked, so during a click this is already the
    // new position.
    window->SendCommand(button->isChecked() ? QStringLiteral("VIEW=N") : QStringLiteral("VIEW=P"),
                        CMD_REPLY_NONE);
}

bool tDigitalForm::TakeViewLetter(QToolButton* button, const QString& reply, bool& handled) {
    if (reply.size() != 1) return false;
    if (reply == QLatin1String("N") || reply == QLatin1String("P")) {
        button->setText(reply);
        button->setChecked(reply == QLatin1String("N"));
        handled = true;
    }
    return true;
}

// The sample must be a valid index of the line. With the static marker at 2.0 and the moving one
// placed at 0.5 the result is 1.5.
double tDigitalForm::PlaceMarker(TMouseButton button, const Tsp_XYLine* line, int sample,
                                 Tsp_LineMarker* moving, Tsp_LineMarker* fixed) {
    if (button == mbLeft) {
        moving->SetPosition(line->X(sample));
        moving->SetVisible(true);
        moving->SetTag(sample);
        return std::fabs(line->X(sample) - fixed->Position());
    }
    fixed->SetPosition(line->X(sample));
    fixed->SetVisible(true);
    fixed->SetTag(sample);
    // The interval uses the moving marker's position even if no left click has placed it, so it is
    // shown too.
    moving->SetVisible(true);
    return std::fabs(moving->Position() - fixed->Position());
}
