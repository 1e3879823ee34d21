#pragma once
// The table model behind the grid: rows are the memory table's records (plus the record being
// appended), columns the grid's shown columns; edits go back through the grid.
#include <QAbstractTableModel>

class TDBGridEh;
class TJvMemoryData;

class GridEhModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridEhModel(TDBGridEh* grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Reset();
    // The rows brought up to the table with the columns as they are: rows the table gained are
    // inserted at the end, rows it lost removed from the end, the rest read again when shown. With
    // keepLost, rows the table lost stay (empty, neither selectable nor editable) until a SyncRows
    // without it: the view's row header goes through every row for each removal, and a record deleted
    // and another appended then leave the view's rows as they were.
    void SyncRows(bool keepLost = false);
    // The fewest rows the table had while rows it lost were kept; -1 when none is kept.
    int KeptFrom() const { return kept_from_; }
    void RowChanged(int row);
    TJvMemoryData* Table() const;

private:
    // The rows the table has now: its records and, while one is inserted, the new one.
    int TableRows() const;

    TDBGridEh* grid_;
    // counts as last announced to the view: the table may change while controls are disabled
    int rows_ = 0, columns_ = 0;
    int kept_from_ = -1;
};
