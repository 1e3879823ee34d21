/*
 * Replaces a table view's horizontal header with one that shortens titles too wide for their
 * section and repaints few of them as the selection moves. Painting a section records in painted_
 * the highlight it was drawn with. When the selection changes, the touched columns' current
 * highlight is compared with that record, and a section is updated where the two differ or the
 * record is unknown; the repaint then records the new value. Changes of cell data reach the base
 * class only when they touch a column sized to its contents.
 */
#include "GridEhHeader.h"

#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>
#include <vector>

GridEhHeader::GridEhHeader(QTableView* view) : QHeaderView(Qt::Horizontal, view) {
    const QHeaderView* old = view->horizontalHeader();
    setSectionsClickable(old->sectionsClickable());
    setHighlightSections(old->highlightSections());
    setSectionsMovable(old->sectionsMovable());
    setStretchLastSection(old->stretchLastSection());
    setCascadingSectionResizes(old->cascadingSectionResizes());
    setDefaultAlignment(old->defaultAlignment());
    setMinimumSectionSize(old->minimumSectionSize());
    setDefaultSectionSize(old->defaultSectionSize());
    // Comes last because the view deletes its old header here, after which old must not be read.
    view->setHorizontalHeader(this);
}

// Bit 1 means some cell of the column is selected, bit 2 the whole column: one selected cell among
// several rows gives 1, a fully selected column 3.
int GridEhHeader::Highlight(int column) const {
    const QItemSelectionModel* selection = selectionModel();
    if (!selection || !highlightSections() || !sectionsClickable()) return 0;
    return (selection->columnIntersectsSelection(column, rootIndex()) ? 1 : 0) |
           (selection->isColumnSelected(column, rootIndex()) ? 2 : 0);
}

void GridEhHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (logicalIndex >= 0) {
        // New slots start at -1, meaning no highlight is known for the section.
        if (size_t(logicalIndex) >= painted_.size()) painted_.resize(size_t(logicalIndex) + 1, -1);
        painted_[size_t(logicalIndex)] = Highlight(logicalIndex);
    }
    QHeaderView::paintSection(painter, rect, logicalIndex);
}

void GridEhHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The room of the text as the grid measures its titles: the header's margins and a few pixels.
    const int room =
        sectionSize(logicalIndex) - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, option, this) - 4;
    // The title of a column holding the selected cell is drawn bold.
    QFont font = this->font();
    if (option->state & QStyle::State_On) font.setBold(true);
    const QFontMetrics metrics(font);
    QStringList lines = option->text.split(u'\n');
    bool elided = false;
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) <= room) continue;
        // A section narrower than its margins makes room negative, hence the floor of 0. With a
        // section of 100 and a margin of 4, room is 88.
        line = metrics.elidedText(line, Qt::ElideRight, std::max(0, room));
        elided = true;
    }
    if (elided) option->text = lines.join(u'\n');
}

void GridEhHeader::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    if (!topLeft.isValid() || !bottomRight.isValid()) return;
    for (int column = topLeft.column(); column <= bottomRight.column() && column < count(); ++column) {
        // One such column is enough, as the base class receives the whole range.
        if (sectionResizeMode(column) == ResizeToContents) {
            QHeaderView::dataChanged(topLeft, bottomRight, roles);
            return;
        }
    }
}

void GridEhHeader::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (!isVisible() || !updatesEnabled()) return;
    // The titles of the columns the change touches whose highlight is no longer the one painted, each
    // column weighed once (a cell selected in place of another in its column touches it twice).
    std::vector<bool> weighed(size_t(std::max(0, count())));
    for (const QItemSelection* ranges : {&selected, &deselected}) {
        for (const QItemSelectionRange& range : *ranges) {
            if (range.parent() != rootIndex() || !range.isValid()) continue;
            for (int column = range.left(); column <= range.right(); ++column) {
                if (column >= 0 && size_t(column) < weighed.size()) {
                    // Moving the selected cell from row 2 to row 5 of one column lists it in both
                    // selections, yet its highlight stays 1 and nothing repaints.
                    if (weighed[size_t(column)]) continue;
                    weighed[size_t(column)] = true;
                }
                const bool known = size_t(column) < painted_.size() && painted_[size_t(column)] >= 0;
                if (!known || painted_[size_t(column)] != Highlight(column)) {
                    // Unknown until paintSection records it again, so a further change before that
                    // repaint is not judged by the old value.
                    if (size_t(column) < painted_.size()) painted_[size_t(column)] = -1;
                    updateSection(column);
                }
            }
        }
    }
}
