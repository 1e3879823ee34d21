#include "GridEhView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "GridEhDelegate.h"
#include "GridEhModel.h"
#include "GridEhScrollBar.h"
#include "TJvMemoryData.h"

namespace {

// Where the viewport's background is one plain colour that covers what lies under it, the view fills
// it itself, where no cell stands (the cells cover themselves), in place of the viewport filling the
// whole of what it paints before the cells fill most of it again.
void FollowBackground(QWidget* port) {
    const QBrush& brush = port->palette().brush(port->backgroundRole());
    const bool plain = port->autoFillBackground() && brush.style() == Qt::SolidPattern && brush.isOpaque();
    if (plain == port->testAttribute(Qt::WA_OpaquePaintEvent)) return;
    port->setAttribute(Qt::WA_OpaquePaintEvent, plain);
    port->update();
}

// The viewport's background filled over `bare`.
void FillBare(QPainter& painter, const QWidget* port, const QRegion& bare) {
    const QBrush brush = port->palette().brush(port->backgroundRole());
    for (const QRect& r : bare) painter.fillRect(r, brush);
}

}  // namespace

GridEhView::GridEhView(QWidget* parent) : QTableView(parent) {
    FollowBackground(viewport());
    setVerticalScrollBar(new GridEhScrollBar(Qt::Vertical, this));
    // The view hears its new bar as it heard the one it was made with.
    connect(verticalScrollBar(), SIGNAL(actionTriggered(int)), this, SLOT(verticalScrollbarAction(int)),
            Qt::UniqueConnection);
    // At a scroll the table view asks where the pointer is, to mark the cell now under it (a round trip
    // to the display server at every row a new record brings into sight). The grid draws no cell apart
    // for the pointer and reads no more rows at the bar's end: the view need not hear its bar's value.
    disconnect(verticalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(verticalScrollbarValueChanged(int)));
    disconnect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GridEhView::verticalScrollbarValueChanged);
    // The table view strokes its grid lines with a pen through the clip of the region painted, line by
    // line, dearer than the cells they frame when the region is more than one rect (a new row and the
    // cell the selection left). With no pen it leaves their pixels to the view, which fills them.
    FillLinesWherePlain();
    FollowBarValue();
    // The scroll area lays out its bars and viewport again (in a call of its own, queued) at every
    // change of a bar's range, which a record appended makes; the layout changes only when the
    // vertical bar comes or goes, when its range starts or stops holding more than one value (a
    // resize, a policy or a style lays them out by itself). A current row wholly shown stays so when
    // the bars that come shorten the viewport (the horizontal one comes with the vertical where the
    // columns filled the viewport).
    QScrollBar* bar = verticalScrollBar();
    disconnect(bar, SIGNAL(rangeChanged(int, int)), this, SLOT(_q_showOrHideScrollBars()));
    connect(bar, &QScrollBar::rangeChanged, this,
            [this, moves = bar->minimum() < bar->maximum()](int min, int max) mutable {
                if ((min < max) == moves) return;
                moves = min < max;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        const QModelIndex current = currentIndex();
                        const bool whole =
                            current.isValid() && viewport()->rect().contains(visualRect(current));
                        QMetaObject::invokeMethod(this, "_q_showOrHideScrollBars");
                        if (whole && state() == NoState && !viewport()->rect().contains(visualRect(current)))
                            scrollTo(current);
                    },
                    Qt::QueuedConnection);
            });
}

void GridEhView::FollowBarValue() {
    // The scroll area hears its vertical bar's value to move the rows, and then has both bars flash
    // (a timer each, for a style that shows its bars only while they move). Where the style shows them
    // at all times, the view hears the value itself: the rows move, no bar flashes.
    QScrollBar* bar = verticalScrollBar();
    const bool flashes = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
    if (flashes != barHeard_) return;
    if (flashes) {
        disconnect(barValue_);
        barHeard_ = false;
        // The scroll area takes the value where it stands (the rows stand there already).
        QMetaObject::invokeMethod(this, "_q_vslide", Q_ARG(int, bar->value()));
        connect(bar, SIGNAL(valueChanged(int)), this, SLOT(_q_vslide(int)));
        return;
    }
    disconnect(bar, SIGNAL(valueChanged(int)), this, SLOT(_q_vslide(int)));
    barHeard_ = true;
    barValue_ =
        connect(bar, &QScrollBar::valueChanged, this, [this, shown = bar->value()](int value) mutable {
            const int dy = shown - value;
            shown = value;
            scrollContentsBy(0, dy);
        });
}

GridEhModel* GridEhView::Rows() const {
    return qobject_cast<GridEhModel*>(model());
}

bool GridEhView::Windowed() const {
    const GridEhModel* m = Rows();
    return m && m->Windowed();
}

void GridEhView::setModel(QAbstractItemModel* model) {
    if (Rows()) disconnect(Rows(), nullptr, this, nullptr);
    QTableView::setModel(model);
    if (GridEhModel* m = Rows()) {
        connect(m, &QAbstractItemModel::modelAboutToBeReset, this, &GridEhView::WindowToBeLaid);
        connect(m, &QAbstractItemModel::modelReset, this, &GridEhView::WindowLaid);
    }
}

int GridEhView::CurrentRecord() const {
    const QModelIndex c = currentIndex();
    const GridEhModel* m = Rows();
    if (!m) return -1;
    return c.isValid() ? m->RecordOf(c.row()) : HeldRecord();
}

int GridEhView::HeldRecord() const {
    const GridEhModel* m = Rows();
    const TJvMemoryData* t = m ? m->Table() : nullptr;
    if (!t || heldMark_ == 0 || !t->Active()) return -1;
    return t->RecordOfBookmark(heldMark_);
}

int GridEhView::TopRecord() const {
    return Windowed() ? top_ : verticalScrollBar()->value();
}

void GridEhView::WindowToBeLaid() {
    GridEhModel* m = Rows();
    // Still the window as it was: where the view looks and its current cell, in records.
    top_ = TopRecord();
    if (!m->Laying()) return;
    const QModelIndex c = currentIndex();
    // A row kept for a record the table lost holds no record to come back to.
    if (c.isValid() && (m->KeptFrom() < 0 || c.row() < m->KeptFrom())) {
        const TJvMemoryData* t = m->Table();
        heldMark_ = t ? t->BookmarkOf(m->RecordOf(c.row())) : 0;
        heldColumn_ = c.column();
    }
}

void GridEhView::WindowLaid() {
    GridEhModel* m = Rows();
    PlaceBar();
    if (!m->Laying()) {
        heldMark_ = 0;
        return;
    }
    const int held = HeldRecord();
    if (held < 0) heldMark_ = 0;
    if (held >= m->Base() && held < m->Base() + m->rowCount() && held < m->TableRows()) {
        // The current cell back where the view looks, nothing scrolled.
        const bool scroll = hasAutoScroll();
        setAutoScroll(false);
        takingBack_ = true;
        setCurrentIndex(m->index(held - m->Base(), std::min(heldColumn_, m->columnCount() - 1)));
        takingBack_ = false;
        setAutoScroll(scroll);
        heldMark_ = 0;
    }
    viewport()->update();
}

void GridEhView::PlaceBar() {
    PlaceBar(verticalHeader()->offset());
}

void GridEhView::PlaceBar(int shown) {
    GridEhModel* m = Rows();
    if (!m || !m->Windowed()) return;
    QScrollBar* bar = verticalScrollBar();
    const int page = std::max(1, bar->pageStep());
    // The rows kept for records gone count until they go, as the window's other rows do.
    const int total = std::max(m->FollowedRows(), m->Base() + m->rowCount());
    // The rows shown lie in the window.
    top_ = std::clamp(top_, m->Base(), std::max(m->Base(), m->Base() + m->rowCount() - page));
    top_ = std::clamp(top_, 0, std::max(0, total - page));
    const bool adjusting = adjusting_;
    adjusting_ = true;
    bar->setRange(0, std::max(0, total - page));
    bar->setValue(top_);
    adjusting_ = adjusting;
    verticalHeader()->setOffsetToSectionPosition(top_ - m->Base());
    // The rows moved on the viewport from where they were painted: all of them paint again.
    if (verticalHeader()->offset() != shown) viewport()->update();
}

void GridEhView::updateGeometries() {
    if (!Windowed()) {
        QTableView::updateGeometries();
        return;
    }
    // The table view sets its scroll bar for the window's rows: set again for the table's.
    const int before = verticalHeader()->offset();
    const bool adjusting = adjusting_;
    adjusting_ = true;
    {
        // Nothing hears of the window's range, set again at once.
        const QSignalBlocker quiet(verticalScrollBar());
        QTableView::updateGeometries();
    }
    adjusting_ = adjusting;
    PlaceBar(before);
}

QRect GridEhView::ColumnsArea() const {
    const QWidget* port = viewport();
    if (isRightToLeft()) return port->rect();
    const QHeaderView* columns = horizontalHeader();
    return QRect(0, 0, std::clamp(columns->length() - columns->offset(), 0, port->width()), port->height());
}

void GridEhView::ScrollRows(int dy) {
    // Past the columns the viewport shows its background alone, the same before and after the rows
    // move: only the columns' part moves. An editor open on the viewport moves with the rows.
    QWidget* port = viewport();
    const QRect area = ColumnsArea();
    if (!port->children().isEmpty() || area.width() >= port->width())
        port->scroll(0, dy);
    else if (!area.isEmpty())
        port->scroll(0, dy, area);
}

void GridEhView::scrollContentsBy(int dx, int dy) {
    GridEhModel* m = Rows();
    if (!m || !m->Windowed()) {
        QWidget* port = viewport();
        // The table view moves its rows over the whole viewport. With the columns narrower than it, the
        // view takes its other steps (the headers' offsets, the regions it was to paint) with the
        // viewport's updates held, which leaves the viewport where it is (it holds no editor), and the
        // columns' part moves here.
        if (dx || !dy || isRightToLeft() || !port->updatesEnabled() || !port->children().isEmpty() ||
            ColumnsArea().width() >= port->width()) {
            QTableView::scrollContentsBy(dx, dy);
            return;
        }
        const int before = verticalHeader()->offset();
        // (the regions the view was to paint, where they stand before the move)
        scrollDirtyRegion(0, dy);
        port->setAttribute(Qt::WA_UpdatesDisabled, true);
        QTableView::scrollContentsBy(0, dy);
        port->setAttribute(Qt::WA_UpdatesDisabled, false);
        // (Without the titles the view would stroke a line over the top row and paint it again at a
        // move down; left to right it strokes none: the lines are filled under and beside the cells.)
        ScrollRows(before - verticalHeader()->offset());
        return;
    }
    if (dx) QTableView::scrollContentsBy(dx, 0);
    if (!dy || adjusting_) return;
    const int page = std::max(1, verticalScrollBar()->pageStep());
    top_ = verticalScrollBar()->value();
    // The window moves where the view looks.
    if (m->Cover(top_, std::min(top_ + page, m->TableRows() - 1))) return;
    const int before = verticalHeader()->offset();
    verticalHeader()->setOffsetToSectionPosition(top_ - m->Base());
    ScrollRows(before - verticalHeader()->offset());
}

void GridEhView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    GridEhModel* m = Rows();
    if (!m || !m->Windowed() || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    executeDelayedItemsLayout();
    // Where to look, in records, as the table view goes row by row: the row at the top, at the bottom
    // (with the rows above it that fit whole), or in the middle.
    const int record = m->RecordOf(index.row());
    const int h = std::max(1, rowHeight(index.row())), height = viewport()->height();
    const int fit = std::max(1, height / h);
    int top = top_;
    if (hint == PositionAtTop || (hint == EnsureVisible && record < top_))
        top = record;
    else if (hint == PositionAtBottom || (hint == EnsureVisible && (record - top_ + 1) * h > height))
        top = record - fit + 1;
    else if (hint == PositionAtCenter)
        top = record - std::max(0, (height / 2 - h / 2) / h);
    top = std::clamp(top, 0, std::max(0, verticalScrollBar()->maximum()));
    if (top != top_) verticalScrollBar()->setValue(top);
    // The row is in sight now: the table view only brings its column into sight.
    const int row = record - m->Base();
    if (row < 0 || row >= m->rowCount()) return;
    const int shown = top_;
    const bool adjusting = adjusting_;
    adjusting_ = true;
    QTableView::scrollTo(m->index(row, index.column()), EnsureVisible);
    verticalScrollBar()->setValue(shown);
    adjusting_ = adjusting;
}

QModelIndex GridEhView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    GridEhModel* m = Rows();
    if (!m || !m->Windowed()) return QTableView::moveCursor(action, modifiers);
    if (const int held = HeldRecord(); !currentIndex().isValid() && held >= 0) m->Cover(held, held);
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return QTableView::moveCursor(action, modifiers);
    const int record = m->RecordOf(current.row());
    const int last = m->TableRows() - 1;
    const int h = std::max(1, rowHeight(current.row())), height = viewport()->height();
    const bool control = modifiers & Qt::ControlModifier;
    int target = -1, column = current.column();
    switch (action) {
        case MoveUp:
            target = record - 1;
            break;
        case MoveDown:
            target = record + 1;
            break;
        case MovePageUp: {
            // The row at the current one's bottom less the viewport's height, as the table view goes.
            const int y = visualRect(current).bottom() - height;
            target = top_ + (y >= 0 ? y / h : -((-y + h - 1) / h));
            break;
        }
        case MovePageDown:
            // The row at the current one's top plus the viewport's height.
            target = top_ + (visualRect(current).top() + height) / h;
            break;
        case MoveHome:
            if (control) target = 0, column = 0;
            break;
        case MoveEnd:
            if (control) target = last, column = m->columnCount() - 1;
            break;
        default:
            break;
    }
    if (target < 0 && action != MoveUp && action != MovePageUp) {
        // Along the row (or on to the next): the window holds the rows around it.
        m->Cover(std::max(0, record - 1), std::min(last, record + 1));
        return QTableView::moveCursor(action, modifiers);
    }
    target = std::clamp(target, 0, std::max(0, last));
    m->Cover(target, target);
    return m->index(target - m->Base(), column);
}

void GridEhView::paintEvent(QPaintEvent* event) {
    QWidget* port = viewport();
    if (port->testAttribute(Qt::WA_OpaquePaintEvent)) {
        // The viewport's background where no cell stands: past the rows and the columns, and outside the
        // viewport (a picture of a region beyond it), where the table view draws no cell (left to right,
        // the cells and the lines filled between them cover the rest); everywhere where the cells do not
        // cover themselves or the table view strokes the lines over the background.
        // Beside the cells it is filled by the first cell drawn, with the table view's painter; after the
        // cells where the paint drew none.
        QRegion bare = event->region();
        const auto* cells = qobject_cast<const GridEhDelegate*>(itemDelegate());
        if (cells && cells->CoversCells() && !isRightToLeft() && (!showGrid() || gridStyle() == Qt::NoPen)) {
            const QHeaderView* rows = verticalHeader();
            const QHeaderView* columns = horizontalHeader();
            bareDue_ =
                bare - QRect(0, 0, columns->length() - columns->offset(), rows->length() - rows->offset())
                           .intersected(port->rect());
        } else if (!bare.isEmpty()) {
            QPainter painter(port);
            FillBare(painter, port, bare);
        }
    }
    FollowBackground(port);
    // The lines are filled by the first cell drawn, with the table view's painter; after the cells where
    // the paint drew none.
    const bool lines = showGrid() && gridStyle() == Qt::NoPen && !isRightToLeft();
    linesDue_ = lines ? &event->region() : nullptr;
    QTableView::paintEvent(event);
    if (!bareDue_.isEmpty()) {
        QPainter painter(port);
        FillBare(painter, port, std::exchange(bareDue_, QRegion()));
    }
    if (const QRegion* due = std::exchange(linesDue_, nullptr)) FillGridLines(*due);
}

void GridEhView::FillDueLines(QPainter& painter) {
    if (!bareDue_.isEmpty()) FillBare(painter, viewport(), std::exchange(bareDue_, QRegion()));
    if (const QRegion* due = std::exchange(linesDue_, nullptr)) FillGridLines(*due, &painter);
}

void GridEhView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) FillLinesWherePlain();
    if (event->type() == QEvent::StyleChange) FollowBarValue();
}

void GridEhView::FillLinesWherePlain() {
    // Right to left the table view strokes the lines where the cells leave them.
    setGridStyle(isRightToLeft() ? Qt::SolidLine : Qt::NoPen);
}

void GridEhView::FillGridLines(const QRegion& region, QPainter* given) {
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    if (!model() || !itemDelegate() || rows->count() == 0 || columns->count() == 0) return;
    // The lines' colour, asked of the style again when the style, the palette or the palette's group
    // (the window active or not, the view enabled or not) changes.
    const LineColorKey key{style(), palette().cacheKey(), isActiveWindow(), isEnabled()};
    if (!(lineColorKey_ == key)) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        lineColor_ = QColor::fromRgba(
            static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
        lineColorKey_ = key;
    }
    const QColor color = lineColor_;
    // Where the rows and the columns end on the viewport.
    const int endY = rows->length() - rows->offset() - 1;
    const int endX = columns->length() - columns->offset() - 1;
    std::optional<QPainter> own;
    QPainter& painter = given ? *given : own.emplace(viewport());
    // Where the viewport leaves its background to the view, the lines lie on it: under a line that
    // lets it show, and where no line shows.
    const QWidget* port = viewport();
    const bool bare = port->testAttribute(Qt::WA_OpaquePaintEvent);
    const QBrush background = bare ? port->palette().brush(port->backgroundRole()) : QBrush();
    // A line of one pixel covers its pixels from end to end, within the region painted: each part of it
    // inside one of the region's rects is a plain fill. A line from a pixel to itself shows nothing.
    auto line = [&](const QRect& pixels) {
        const bool shows = pixels.width() != 1 || pixels.height() != 1;
        if (!shows && !bare) return;
        for (const QRect& r : region) {
            const QRect part = pixels.intersected(r);
            if (part.isEmpty()) continue;
            if (bare && (!shows || color.alpha() != 255)) painter.fillRect(part, background);
            if (shows) painter.fillRect(part, color);
        }
    };
    // Rect by rect of the region, as far as the rows and columns reach into it, the line under each
    // row and right of each column the rect meets, along the whole of the rect.
    for (QRect dirty : region) {
        dirty.setBottom(std::min(dirty.bottom(), endY));
        dirty.setRight(std::min(dirty.right(), endX));
        if (!dirty.isValid()) continue;
        int left = columns->visualIndexAt(dirty.left()), right = columns->visualIndexAt(dirty.right());
        if (left == -1) left = 0;
        if (right == -1) right = columns->count() - 1;
        int bottom = rows->visualIndexAt(dirty.bottom());
        if (bottom == -1) bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(dirty.top());
        if (top == -1 || top > bottom) continue;
        while (rows->isSectionHidden(rows->logicalIndex(bottom))) --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (rows->isSectionHidden(row)) continue;
            line(QRect(dirty.left(), rowViewportPosition(row) + rowHeight(row) - 1, dirty.width(), 1));
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column)) continue;
            line(QRect(columnViewportPosition(column) + columnWidth(column) - 1, dirty.top(), 1, dirty.height()));
        }
    }
}

void GridEhView::UpdateRows(int first, int last) {
    if (!isVisible() || !model() || first > last) return;
    const int rows = model()->rowCount(rootIndex());
    QWidget* port = viewport();
    const QHeaderView* header = verticalHeader();
    // The rows' top and bottom on the viewport, in rows still there or the space past the last.
    auto top = [&](int row) {
        if (row < rows) return header->sectionViewportPosition(row);
        return rows > 0 ? header->sectionViewportPosition(rows - 1) + header->sectionSize(rows - 1)
                        : -header->offset();
    };
    const int y0 = top(std::max(first, 0));
    const int y1 = last >= rows - 1 ? port->height() : top(last + 1);
    // Past the columns the viewport shows its background alone, whatever the rows hold.
    const QRect r = QRect(0, y0, ColumnsArea().width(), y1 - y0).intersected(port->rect());
    if (!r.isEmpty()) port->update(r);
}

void GridEhView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                             const QList<int>& roles) {
    // While a cell is edited the table view also gives the editor the cell's new text.
    if (topLeft == bottomRight || state() == EditingState || !topLeft.isValid() || !bottomRight.isValid()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Rows that came at the end since the last layout paint from where they start once it runs: a
    // text written into them before (a new record's fields, its post) changes nothing more.
    if (changedFrom_ >= 0 && !changedElsewhere_ && topLeft.row() >= changedFrom_) return;
    UpdateRows(topLeft.row(), bottomRight.row());
}

void GridEhView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTableView::rowsInserted(parent, start, end);
    NoteRowsChanged(parent, start, end);
}

void GridEhView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QTableView::rowsAboutToBeRemoved(parent, start, end);
    NoteRowsChanged(parent, start, end);
}

void GridEhView::NoteRowsChanged(const QModelIndex& parent, int start, int end) {
    if (parent != rootIndex()) return;
    if (end == model()->rowCount(parent) - 1)
        changedFrom_ = changedFrom_ < 0 ? start : std::min(changedFrom_, start);
    else
        changedElsewhere_ = true;
}

void GridEhView::reset() {
    changedElsewhere_ = true;
    QTableView::reset();
}

void GridEhView::doItemsLayout() {
    const int from = changedFrom_;
    const bool elsewhere = changedElsewhere_;
    changedFrom_ = -1;
    changedElsewhere_ = false;
    if (from < 0 || elsewhere) {
        // The table view places its rows where its scroll bar says, in the window's rows.
        heldFrom_ = -1;
        QTableView::doItemsLayout();
        PlaceBar();
        return;
    }
    // Rows came or went at the end only: the rows above them stand where they stood (a scroll that
    // the layout brings moves what was painted), so only the rows from there down paint again.
    if (!RangeForRowsAtEnd()) updateGeometries();
    if (!verticalHeader()->updatesEnabled()) verticalHeader()->setUpdatesEnabled(true);
    if (holding_)
        heldFrom_ = heldFrom_ < 0 ? from : std::min(heldFrom_, from);
    else
        UpdateRows(from, INT_MAX);
}

void GridEhView::HoldRowsAtEnd(bool on) {
    holding_ = on;
    if (on || heldFrom_ < 0) return;
    UpdateRows(std::exchange(heldFrom_, -1), INT_MAX);
}

bool GridEhView::RangeForRowsAtEnd() {
    // Of what the table view's geometry update sets, only the vertical scroll bar's range and page
    // follow rows that came or went at the end, where the row header is hidden (its width follows the
    // rows' count), the rows scroll row by row, none is hidden, no editor is open and the rows do not
    // fit the viewport before or after (the bar shows, and the viewport keeps its size). Anything else
    // takes the whole update.
    QHeaderView* rows = verticalHeader();
    QScrollBar* bar = verticalScrollBar();
    if (!isVisible() || rows->isVisible() || verticalScrollMode() != ScrollPerItem || rows->hiddenSectionCount() > 0 ||
        state() != NoState || !bar->isVisible() || bar->maximum() <= 0)
        return false;
    const QSize port = viewport()->size();
    // (rows longer than the view is high do not fit the largest viewport, which lies within the view)
    if (rows->length() <= height()) {
        const QSize most = maximumViewportSize();
        if (most.width() >= horizontalHeader()->length() && most.height() >= rows->length()) return false;
    }
    // The rows that fit whole at the bottom, as the table view counts them: those starting no higher
    // than the viewport's height above the rows' end (none is hidden).
    const int count = rows->count(), top = rows->length() - port.height();
    int first = 0;
    if (top > 0) {
        auto start = [rows](int visual) { return rows->sectionPosition(rows->logicalIndex(visual)); };
        first = rows->visualIndexAt(top - rows->offset());
        if (first < 0) return false;
        if (start(first) < top) ++first;
        // (rows of no height start where the next one does)
        while (first > 0 && start(first - 1) >= top) --first;
    }
    const int fit = std::max(count - first, 1);
    if (fit >= count) return false;
    const int before = rows->offset();
    const bool adjusting = adjusting_;
    adjusting_ = true;
    {
        // Over a window the bar counts the table's records: set again at once.
        std::optional<QSignalBlocker> quiet;
        if (Windowed()) quiet.emplace(bar);
        bar->setRange(0, count - fit);
        bar->setPageStep(fit);
        bar->setSingleStep(1);
    }
    adjusting_ = adjusting;
    if (Windowed()) PlaceBar(before);
    return true;
}
