#include "tBarRow.h"

#include <QLabel>
#include <algorithm>

namespace {

struct Entry {
    QLayoutItem* item;
    int width;
    int stretch;
};

}  // namespace

QSize tBarRow::minimumSize() const {
    // As narrow as the widest control: the others then move to lines of their own.
    int width = 0, height = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (item->isEmpty() || item->spacerItem()) continue;
        width = std::max(width, item->minimumSize().width());
        height = std::max(height, item->sizeHint().height());
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    return QSize(width + left + right, height + top + bottom);
}

int tBarRow::heightForWidth(int width) const {
    // Worked out on every call: a control's content may have changed since, and the row hears of
    // that only when the bar is laid out again.
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    return Flow(QRect(0, 0, std::max(0, width - left - right), 0), nullptr) + top + bottom;
}

void tBarRow::setGeometry(const QRect& rect) {
    // The box's own bookkeeping (its geometry, and the stretch it would have laid out) stays, but the
    // controls are placed here.
    QLayout::setGeometry(rect);
    std::vector<Place> places;
    Flow(contentsRect(), &places);
    for (const Place& p : places) p.item->setGeometry(p.rect);
}

int tBarRow::Flow(const QRect& rect, std::vector<Place>* places) const {
    const int space = std::max(0, spacing());
    const int right = rect.x() + rect.width();
    int y = rect.y();
    std::vector<Entry> line;
    int lineHeight = 0;
    int x = rect.x();

    auto endLine = [&] {
        if (line.empty()) return;
        if (places) {
            // The free space of the line goes to the controls that stretch, in proportion.
            int free = right - x + space;
            int weights = 0;
            for (const Entry& e : line) weights += e.stretch;
            int at = rect.x();
            for (const Entry& e : line) {
                int w = e.width;
                if (weights > 0 && free > 0 && e.stretch > 0) {
                    const int extra = free * e.stretch / weights;
                    free -= extra;
                    weights -= e.stretch;
                    w += extra;
                }
                places->push_back({e.item, QRect(at, y, w, lineHeight)});
                if (w > 0) at += w + space;
            }
        }
        y += lineHeight;
        line.clear();
        lineHeight = 0;
        x = rect.x();
    };

    std::vector<QLayoutItem*> readouts;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (item->isEmpty() || item->spacerItem()) continue;
        if (qobject_cast<QLabel*>(item->widget())) {
            readouts.push_back(item);
            continue;
        }
        const QSize hint = item->sizeHint();
        // Nothing is given less than its content needs while the line is wide enough for it alone; a
        // tool bar wider than the line takes the line and overflows into its menu.
        const int width = std::max(std::min(hint.width(), rect.width()), item->minimumSize().width());
        if (width > 0 && !line.empty() && x + width > right) endLine();
        line.push_back({item, width, stretch(i)});
        lineHeight = std::max(lineHeight, hint.height());
        if (width > 0) x += width + space;
    }
    // The readouts share the free space at the end of the last line: a reading that appears, grows or
    // shrinks never moves a control. Readings wider than that space take a line of their own under
    // the controls, so that they show whole.
    int needed = 0;
    for (QLayoutItem* r : readouts) needed += r->sizeHint().width() + space;
    if (!readouts.empty() && !line.empty() && needed - space > right - x) endLine();
    // Each readout its own width and an equal share of what is left; readings too wide together for a
    // line of their own wrap, each whole, to further lines.
    const bool fitAll = needed - space <= right - x;
    int spare = std::max(0, right - x - needed + space);
    for (size_t k = 0; k < readouts.size(); ++k) {
        const int hint = readouts[k]->sizeHint().width();
        int width = std::min(hint, rect.width());
        if (fitAll) {
            const int extra = spare / static_cast<int>(readouts.size() - k);
            spare -= extra;
            width = hint + extra;
        } else if (!line.empty() && x + width > right) {
            endLine();
        }
        line.push_back({readouts[k], width, 0});
        lineHeight = std::max(lineHeight, readouts[k]->sizeHint().height());
        x += width + space;
    }
    endLine();
    return y - rect.y();
}
