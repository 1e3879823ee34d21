#include "GridEhFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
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
    return QRect(x, row * RowHeight(), header->sectionSize(column), RowHeight());
}

void GridEhFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    QFont bold = font();
    bold.setBold(true);
    // The cells shown, in this widget's pixels.
    struct tCell {
        int column, row;
        QRect rect;
    };
    std::vector<tCell> cells;
    for (int row = 0; row < grid_->FooterRowCount(); ++row) {
        for (int c = 0; c < grid_->VisibleColumnCount(); ++c) {
            const QRect r = CellRect(c, row);
            if (r.right() >= 0 && r.left() <= width()) cells.push_back({c, row, r});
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
    // The frames, then the texts: each text lies within its own cell's frame.
    p.setFont(bold);
    p.setPen(QPen(Qt::gray));
    p.setBrush(QColor(255, 255, 0));
    for (const tCell& cell : cells) {
        const QRect& r = cell.rect;
        p.drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
    }
    p.setPen(Qt::black);
    for (const tCell& cell : cells) {
        TColumnEh* column = grid_->VisibleColumn(cell.column);
        if (cell.row >= column->FooterCount()) continue;
        const QString& text = column->Footers(cell.row).Value;
        if (!text.isEmpty())
            p.drawText(cell.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, text);
    }
}
