#include "GridEhFooter.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QTableView>
#include <cmath>
#include <vector>

#include "TCanvas.h"
#include "TDBGridEh.h"

GridEhFooter::GridEhFooter(TDBGridEh* grid) : QWidget(grid), grid_(grid) {
    // It fills the whole of itself: the window under it need not paint when its texts change.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int GridEhFooter::RowHeight() const {
    return fontMetrics().height() + 6;
}

QRect GridEhFooter::CellRect(int column, int row) const {
    QTableView* view = grid_->View();
    QHeaderView* header = view->horizontalHeader();
    const int x = view->frameWidth() +
                  (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0) +
                  header->sectionViewportPosition(column);
    const int h = RowHeight();
    return QRect(x, row * h, header->sectionSize(column), h);
}

std::vector<QRect> GridEhFooter::CellRects(int rows, int columns) const {
    std::vector<QRect> cells;
    cells.reserve(size_t(rows) * size_t(columns));
    if (rows <= 0 || columns <= 0) return cells;
    QTableView* view = grid_->View();
    QHeaderView* header = view->horizontalHeader();
    const int left = view->frameWidth() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0);
    const int h = RowHeight();
    for (int c = 0; c < columns; ++c)
        cells.emplace_back(left + header->sectionViewportPosition(c), 0, header->sectionSize(c), h);
    for (int row = 1; row < rows; ++row)
        for (int c = 0; c < columns; ++c) cells.push_back(cells[size_t(c)].translated(0, row * h));
    return cells;
}

namespace {
const QEvent::Type kChangeDue = static_cast<QEvent::Type>(QEvent::registerEventType());
}

void GridEhFooter::UpdateChangedLater() {
    if (changeDue_ || !isVisible() || height() == 0) return;
    changeDue_ = true;
    QCoreApplication::postEvent(this, new QEvent(kChangeDue));
}

void GridEhFooter::UpdateChangedNow() {
    if (!isVisible() || height() == 0) return;
    UpdateChanged();
}

bool GridEhFooter::event(QEvent* e) {
    if (e->type() == kChangeDue) {
        changeDue_ = false;
        UpdateChanged();
        return true;
    }
    return QWidget::event(e);
}

void GridEhFooter::UpdateChanged() {
    const int rows = grid_->FooterRowCount(), columns = grid_->VisibleColumnCount();
    // A cell a handler draws may show anything: the footer paints whole.
    if (grid_->OnDrawFooterCell || painted_.size() != size_t(rows) * size_t(columns)) {
        update();
        return;
    }
    const std::vector<QRect> places = CellRects(rows, columns);
    for (int row = 0; row < rows; ++row)
        for (int c = 0; c < columns; ++c) {
            const tPainted& was = painted_[size_t(row) * size_t(columns) + size_t(c)];
            const QRect& place = places[size_t(row) * size_t(columns) + size_t(c)];
            TColumnEh* column = grid_->VisibleColumn(c);
            const QString text = row < column->FooterCount() ? column->Footers(row).Value : QString();
            if (was.Place == place && was.Text == text) continue;
            // A cell in its place whose text alone changed shows its frame as it stands: only what lies
            // within the frame paints again.
            if (was.Place == place && place.width() > 2 && place.height() > 2) {
                update(place.adjusted(1, 1, -1, -1));
                continue;
            }
            update(place);
            if (was.Place != place && !was.Place.isEmpty()) update(was.Place);
        }
}

void GridEhFooter::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRegion& region = e->region();
    QFont bold = font();
    bold.setBold(true);
    // The cells shown, in this widget's pixels.
    struct tCell {
        int column, row;
        QRect rect;
        QRect reach;  // what the paint reaches of it
        bool inside;  // within the cell's frame
    };
    std::vector<tCell> cells;
    const int columns = grid_->VisibleColumnCount();
    const int rows = grid_->FooterRowCount();
    painted_.resize(size_t(rows) * size_t(columns));
    const std::vector<QRect> places = CellRects(rows, columns);
    // The cells side by side, row under row, cover one rect: the background shows only outside it (and
    // everywhere when a cell stands apart, or a handler draws the cells).
    QRect tiled;
    if (!places.empty() && !grid_->OnDrawFooterCell) {
        tiled = places.front().united(places.back());
        for (int c = 1; c < columns && !tiled.isEmpty(); ++c)
            if (places[size_t(c)].left() != places[size_t(c - 1)].right() + 1) tiled = QRect();
    }
    const QColor background = palette().color(QPalette::Window);
    for (const QRect& r : region)
        if (!tiled.contains(r)) p.fillRect(r, background);
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            const QRect& r = places[size_t(row) * size_t(columns) + size_t(c)];
            tPainted& painted = painted_[size_t(row) * size_t(columns) + size_t(c)];
            TColumnEh* column = grid_->VisibleColumn(c);
            const QString& text = row < column->FooterCount() ? column->Footers(row).Value : QString();
            if (r.right() < 0 || r.left() > width()) {
                // Nothing of it shows, whatever its text.
                painted = {text, r};
                continue;
            }
            // Only the cells the paint reaches are drawn (each draws within itself); a cell the
            // paint covers whole shows its text as it is now, one covered in part is not known. The
            // region's rects do not overlap: what the paint reaches of the cell covers a rect when
            // it lies within it and is as large.
            QRect reach;
            qint64 reached = 0;
            for (const QRect& dirty : region)
                if (const QRect part = dirty.intersected(r); !part.isEmpty()) {
                    reach |= part;
                    reached += qint64(part.width()) * part.height();
                }
            if (reach.isEmpty()) continue;
            auto covers = [&](const QRect& whole) {
                return whole.contains(reach) && reached == qint64(whole.width()) * whole.height();
            };
            const QRect inner = r.adjusted(1, 1, -1, -1);
            const bool inside = inner.contains(reach);
            cells.push_back({c, row, r, reach, inside});
            // Its frame stands as painted last time where the cell stayed in its place.
            const bool whole = covers(r.intersected(rect())) ||
                               (inside && painted.Place == r && covers(inner.intersected(rect())));
            painted = whole ? tPainted{text, r} : tPainted{};
        }
    }
    if (grid_->OnDrawFooterCell) {
        for (const tCell& cell : cells) {
            TCanvas canvas(p);
            canvas.Font = bold;
            canvas.Brush = QBrush(QColor(255, 255, 0));
            canvas.Pen = QPen(Qt::gray);
            grid_->OnDrawFooterCell(grid_, canvas, cell.rect, cell.column, grid_->VisibleColumn(cell.column),
                                    cell.row);
        }
        return;
    }
    p.setFont(bold);
    const QFontMetrics metrics(bold);
    // A cell narrower than its text shows the text's start and "…", as the grid's cells do.
    auto drawText = [&](const tCell& cell) {
        TColumnEh* column = grid_->VisibleColumn(cell.column);
        if (cell.row >= column->FooterCount()) return;
        const QString& text = column->Footers(cell.row).Value;
        if (text.isEmpty()) return;
        const QRect room = cell.rect.adjusted(3, 0, -3, 0);
        // A cell whose text stays (painted again beside a changed one) draws the glyphs laid out before.
        const QString shown = texts_.Width(bold, metrics, text) <= room.width()
                                  ? text
                                  : TDBGridEh::ShownCellText(metrics, text, room.width());
        texts_.DrawRightInBox(p, room, shown);
    };
    // On pixels not scaled (the widget's place in its window moves them by whole pixels), a frame of
    // one pixel is two fills: the pixels drawRect gives, without the pen's stroking.
    const QTransform& device = p.deviceTransform();
    const bool plain = device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
                       device.dy() == std::floor(device.dy()) && !p.testRenderHint(QPainter::Antialiasing);
    if (plain) {
        // Each cell in turn, its frame and then its text, within what the paint reaches of it: a paint of
        // several cells clips each to a rect of its own, which fills and draws glyphs straight through
        // where the paint's region as a whole takes them pixel row by pixel row.
        const bool several = region.rectCount() > 1;
        p.setPen(Qt::black);
        for (const tCell& cell : cells) {
            const QRect& r = cell.rect;
            if (several) p.setClipRect(cell.reach, Qt::ReplaceClip);
            if (r.width() >= 2 && r.height() >= 2) {
                if (!cell.inside) p.fillRect(r, Qt::gray);
                p.fillRect(r.adjusted(1, 1, -1, -1), QColor(255, 255, 0));
            } else {
                p.setPen(QPen(Qt::gray));
                p.setBrush(QColor(255, 255, 0));
                p.drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
                p.setPen(Qt::black);
            }
            drawText(cell);
        }
        return;
    }
    // The frames, then the texts: each text lies within its own cell's frame.
    p.setPen(QPen(Qt::gray));
    p.setBrush(QColor(255, 255, 0));
    for (const tCell& cell : cells) {
        const QRect& r = cell.rect;
        p.drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
    }
    p.setPen(Qt::black);
    for (const tCell& cell : cells) drawText(cell);
}
