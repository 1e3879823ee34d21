#pragma once
// The footer rows under the grid's records: each shown column's footer j in row j, bold on yellow,
// aligned with the columns as they scroll and resize.
#include <QWidget>
#include <vector>

#include "TextRunCache.h"

class TDBGridEh;

class GridEhFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridEhFooter(TDBGridEh* grid);
    int RowHeight() const;
    // The cell of footer row `row` under shown column `column`, in this widget's pixels.
    QRect CellRect(int column, int row) const;
    // Once the event loop comes round (the table's handlers having set the footers' texts by then),
    // paints again the cells whose texts or places differ from those they were painted with.
    void UpdateChangedLater();
    // The same at once, for a caller that runs once the loop has come round.
    void UpdateChangedNow();

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    // What a cell was last painted with whole; an empty place: not painted whole since.
    struct tPainted {
        QString Text;
        QRect Place;
    };
    void UpdateChanged();
    // Every cell's place, by footer row, then shown column.
    std::vector<QRect> CellRects(int rows, int columns) const;
    TDBGridEh* grid_;
    std::vector<tPainted> painted_;  // by footer row, then shown column
    bool changeDue_ = false;
    // The texts of the cells: a sum changes at every record, so few are kept.
    TextRunCache texts_{256};
};
