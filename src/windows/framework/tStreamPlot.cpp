/*
 * Builds and styles a window's plot and wires up what the user does with it. Create chains the
 * plain plot, the time axes, the left caption and the shared style. ConnectZoomHistory leaves
 * callbacks in the plot that push and pop axis limits in the window; they hold a bare window
 * pointer, so the window must live as long as they can run. The other helpers put buttons over the
 * plot and copy a readout's text through an event filter on its label.
 */
#include "tStreamPlot.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <iterator>

#include "PlainStreamPlot.h"
#include "TfmMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

Tsp_XYPlot* tStreamPlot::Create(TfmMDI* window, const QString& yCaption) {
    Tsp_XYPlot* plot = CreatePlainStreamPlot(window);
    SetTimeAxes(plot);
    plot->LeftAxis()->SetCaption(yCaption);
    StyleAxes(plot);
    return plot;
}

void tStreamPlot::StyleAxes(Tsp_XYPlot* plot) {
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : {plot->LeftAxis(), plot->BottomAxis()}) {
        axis->SetTicksCount(11);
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
    // Starts from the line's own point settings, so that only their visibility changes.
    TPointAttr points = line->PointAttr();
    points.Visible = false;
    line->SetPointAttr(points);
    line->SetPlot(plot);
    return line;
}

void tStreamPlot::GridAxes(std::initializer_list<Tsp_Axis*> axes, const QString& labelFormat) {
    TLineAttr grid;
    grid.Color = Qt::gray;
    grid.Style = Qt::DotLine;
    for (Tsp_Axis* axis : axes) {
        if (!labelFormat.isEmpty()) axis->SetLabelFormat(labelFormat);
        axis->SetGridAttr(grid);
    }
}

void tStreamPlot::ConnectZoomHistory(TfmMeasureMDI* window, Tsp_XYPlot* plot) {
    plot->OnAxisZoom = [window](Tsp_Axis* axis, bool& canZoom) {
        // A refused zoom pushes nothing; otherwise a later double click would spend its step on a
        // zoom that never happened.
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

void tStreamPlot::PlaceAddButton(QWidget* controlBar, Tsp_XYPlot* plot, QWidget* button) {
    // isHidden tells an explicit hide, so a child bar still counts before its window is shown: at
    // y 0 with height 40 the top is 45, hidden it is 5.
    PlaceAtTopRight(plot, {button},
                    (controlBar->isHidden() ? 0 : controlBar->height()) + controlBar->y() + 5);
}

void tStreamPlot::PlaceAtTopRight(QWidget* plot, std::initializer_list<QWidget*> buttons, int top) {
    // The parent is taken from the first button, so an empty list has to leave here.
    if (buttons.size() == 0) return;
    const QWidget* parent = (*buttons.begin())->parentWidget();
    // A child of the plot is placed from the plot's own left edge, a sibling from their common
    // parent's. With the plot at x 10, 400 wide, and two sibling buttons 20 wide, the last goes to
    // 385 and the one before it to 360.
    int right = parent == plot ? plot->width() : plot->x() + plot->width();
    for (auto b = std::rbegin(buttons); b != std::rend(buttons); ++b) {
        (*b)->move(right - (*b)->width() - 5, top);
        right = (*b)->x();
    }
    for (QWidget* b : buttons) b->raise();
}

void tStreamPlot::CopyText(const QString& text) {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(text);
}

namespace {

// Owned by its label: copies the label's text on a double click and keeps the click from the bar.
class tReadoutCopier : public QObject {
public:
    explicit tReadoutCopier(QLabel* label) : QObject(label), label_(label) {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_ || event->type() != QEvent::MouseButtonDblClick) return false;
        tStreamPlot::CopyText(label_->text());
        return true;
    }

private:
    QLabel* label_;
};

}  // namespace

void tStreamPlot::CopyOnDoubleClick(QLabel* label) {
    new tReadoutCopier(label);
}
