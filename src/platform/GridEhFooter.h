#pragma once
// The footer rows under the grid's records: each shown column's footer j in row j, bold on yellow,
// aligned with the columns as they scroll and resize.
#include <QWidget>

class TDBGridEh;

class GridEhFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridEhFooter(TDBGridEh* grid);
    int RowHeight() const;
    // The cell of footer row `row` under shown column `column`, in this widget's pixels.
    QRect CellRect(int column, int row) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TDBGridEh* grid_;
};
