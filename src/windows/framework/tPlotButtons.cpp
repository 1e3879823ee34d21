/*
 * Places buttons over the top right corner of a plot, each 5 pixels from its neighbour or the
 * plot's edge.
 */
#include "tPlotButtons.h"

#include <QWidget>
#include <iterator>

#include "Tsp_XYPlot.h"

void tPlotButtons::PlaceAddButton(QWidget* controlBar, Tsp_XYPlot* plot, QWidget* button) {
    // A hidden bar counts as having no height: at y 0 and height 30 the top is 35 when shown, 5
    // when hidden.
    PlaceAtTopRight(plot, {button},
                    (controlBar->isHidden() ? 0 : controlBar->height()) + controlBar->y() + 5);
}

void tPlotButtons::PlaceAtTopRight(QWidget* plot, std::initializer_list<QWidget*> buttons, int top) {
    if (buttons.size() == 0) return;
    const QWidget* parent = (*buttons.begin())->parentWidget();
    // Positions are relative to the parent, and the first button's parent decides for all.
    int right = parent == plot ? plot->width() : plot->x() + plot->width();
    // Goes backwards so the last button ends rightmost: with the right edge at 400, widths 50 and
    // 30 land at 310 and 365.
    for (auto b = std::rbegin(buttons); b != std::rend(buttons); ++b) {
        (*b)->move(right - (*b)->width() - 5, top);
        right = (*b)->x();
    }
    for (QWidget* b : buttons) b->raise();
}
