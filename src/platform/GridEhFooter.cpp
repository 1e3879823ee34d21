#include "GridEhFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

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
    for (int row = 0; row < grid_->FooterRowCount(); ++row) {
        for (int c = 0; c < grid_->VisibleColumnCount(); ++c) {
            TColumnEh* column = grid_->VisibleColumn(c);
            const QRect r = CellRect(c, row);
            if (r.right() < 0 || r.left() > width()) continue;
            TCanvas canvas(p);
            canvas.Font = bold;
            canvas.Brush = QBrush(QColor(255, 255, 0));
            canvas.Pen = QPen(Qt::gray);
            if (grid_->OnDrawFooterCell) {
                grid_->OnDrawFooterCell(grid_, canvas, r, c, column, row);
                continue;
            }
            canvas.Rectangle(r);
            const QString text = row < column->FooterCount() ? column->Footers(row).Value : QString();
            p.setFont(bold);
            p.setPen(Qt::black);
            p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, text);
        }
    }
}
