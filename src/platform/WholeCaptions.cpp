/*
 * Measures text in pixels, once per call, and turns it into a width limit, so titles and entries
 * must be set beforehand.
 */
#include "WholeCaptions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>
#include <algorithm>

void KeepTitleWhole(QWidget* window) {
    const int need = QFontMetrics(QApplication::font()).horizontalAdvance(window->windowTitle()) + kTitleBarExtras;
    if (window->minimumWidth() >= need) return;
    // Equal limits mean a fixed width: both must move together to keep it fixed.
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(need);
    else
        window->setMinimumWidth(need);
    window->resize(std::max(window->width(), need), window->height());
}

void KeepEntriesWhole(QListWidget* list) {
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, list->sizeHintForIndex(list->model()->index(i, 0)).width());
    // Entries 180 wide, frame 1 and bar 16 give 198.
    list->setMinimumWidth(widest + 2 * list->frameWidth() + scrollBar);
}
