#pragma once
// The grid's column titles: a header whose titles of columns holding the selected cell are drawn
// highlighted, as the table view's own header draws them; a title is painted again only when whether
// its column holds selected cells changes, not each time the selected cell moves to another row.
#include <QHeaderView>
#include <vector>

class QTableView;

class GridEhHeader : public QHeaderView {
public:
    // Takes the place of the view's column header, with its settings.
    explicit GridEhHeader(QTableView* view);

protected:
    // The records' cells change neither the titles nor the columns' widths, unless a column is sized
    // to its contents: the header's size is not worked out again for each record written.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    // A title wider than its column shows each of its lines' start and "…", never a middle cut out
    // of it (a centred text clipped at both ends).
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    // How a column's selection shows in its title: a cell of it selected, all of it selected.
    int Highlight(int column) const;

    // The highlight each title was last painted with (-1: not painted yet).
    mutable std::vector<int> painted_;
};
