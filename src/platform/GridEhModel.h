#pragma once
// The table model behind the grid: rows are a window of the memory table's records (plus the record
// being appended), columns the grid's shown columns; edits go back through the grid. A table of up to
// 2 × kSpan rows is shown whole; a larger one through a window of about kSpan rows that the grid moves
// where the view looks, so that the view's row bookkeeping (which goes over all its rows after rows
// come or go) stays as small as for a short table.
#include <QAbstractTableModel>
#include <climits>

class TDBGridEh;
class TJvMemoryData;

class GridEhModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSpan = 1024;

    explicit GridEhModel(TDBGridEh* grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Reset();
    // The rows brought up to the table with the columns as they are: rows the table gained at its end
    // are inserted at the window's end when the window reaches the end of the table, rows it lost
    // removed from the end, and the rows of records `first` to `last` (those that may hold other
    // values) read again where they show. With keepLost, rows the table lost stay (empty, neither
    // selectable nor editable) until a SyncRows without it: the view's row header goes through every
    // row for each removal, and a record deleted and another appended then leave the view's rows as
    // they were. A window grown past twice its span, or left without rows, is laid anew at the
    // table's end.
    void SyncRows(bool keepLost = false, int first = 0, int last = INT_MAX);
    // The fewest rows the table had while rows it lost were kept; -1 when none is kept.
    int KeptFrom() const { return kept_from_; }
    void RowChanged(int record);
    TJvMemoryData* Table() const;

    // The rows the table has now: its records and, while one is inserted, the new one.
    int TableRows() const;
    // The record in the window's first row; the window holds records Base() to Base() + rowCount() - 1.
    int Base() const { return base_; }
    int RecordOf(int row) const { return base_ + row; }
    // Whether the window holds less than the whole table.
    bool Windowed() const { return base_ > 0 || base_ + rows_ < total_; }
    // The window laid again so that it holds records `first` to `last` with room around them; false
    // when it holds them already with some room left. The view's current cell and selection go with
    // the reset: the grid puts them back.
    bool Cover(int first, int last);

    // The table's rows as the model last followed them.
    int FollowedRows() const { return total_; }
    // Whether the model's reset under way lays the window anew (the view keeps its current cell and
    // where it looks), not a reset of the columns.
    bool Laying() const { return laying_; }

private:
    void SetWindow(int base, int rows);

    TDBGridEh* grid_;
    // counts as last announced to the view: the table may change while controls are disabled
    int base_ = 0, rows_ = 0, columns_ = 0;
    // the table's rows as last followed
    int total_ = 0;
    int kept_from_ = -1;
    bool laying_ = false;
};
