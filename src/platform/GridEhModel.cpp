#include "GridEhModel.h"

#include <QBrush>
#include <algorithm>

#include "TDBGridEh.h"
#include "TJvDataSource.h"

GridEhModel::GridEhModel(TDBGridEh* grid) : QAbstractTableModel(grid), grid_(grid) {}

TJvMemoryData* GridEhModel::Table() const {
    return grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
}

int GridEhModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int GridEhModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant GridEhModel::data(const QModelIndex& index, int role) const {
    TJvMemoryData* t = Table();
    TColumnEh* c = grid_->VisibleColumn(index.column());
    TField* f = c ? c->Field() : nullptr;
    if (!t || !f) return QVariant();
    const QVariant v = t->StoredValue(base_ + index.row(), f->Index());
    switch (role) {
        case Qt::DisplayRole:
            return f->DisplayTextOf(v);
        case Qt::EditRole:
            return f->DataType() == ftBlob ? QString() : f->TextOf(v);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft));
        default:
            return QVariant();
    }
}

bool GridEhModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    TColumnEh* c = grid_->VisibleColumn(index.column());
    if (!c) return false;
    // The open editor's text goes into the record it was typed in, wherever that stands now; a record
    // the program deleted meanwhile takes nothing.
    const int record = grid_->EditorMode() ? grid_->EditedRecord() : base_ + index.row();
    return record >= 0 && grid_->CommitEdit(record, c, value.toString());
}

Qt::ItemFlags GridEhModel::flags(const QModelIndex& index) const {
    if (kept_from_ >= 0) {
        // A row kept for a record the table no longer has.
        if (base_ + index.row() >= TableRows()) return Qt::NoItemFlags;
    }
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (grid_->Editable(grid_->VisibleColumn(index.column()))) fl |= Qt::ItemIsEditable;
    return fl;
}

QVariant GridEhModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    TColumnEh* c = grid_->VisibleColumn(section);
    if (!c) return QVariant();
    switch (role) {
        case Qt::DisplayRole: {
            QString caption = c->Title().Caption;
            if (caption.isEmpty() && c->Field()) caption = c->Field()->DisplayLabel();
            if (grid_->UseMultiTitle()) caption.replace('|', '\n');
            return caption;
        }
        case Qt::ForegroundRole:
            return c->Title().FontColor.isValid() ? QVariant(QBrush(c->Title().FontColor)) : QVariant();
        case Qt::BackgroundRole:
            return c->Title().Color.isValid() ? QVariant(QBrush(c->Title().Color)) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c->Title().Alignment);
        default:
            return QVariant();
    }
}

int GridEhModel::TableRows() const {
    const TJvMemoryData* t = Table();
    return t && t->Active() ? t->RecordCount() + (t->State() == dsInsert ? 1 : 0) : 0;
}

void GridEhModel::Reset() {
    beginResetModel();
    total_ = TableRows();
    columns_ = grid_->VisibleColumnCount();
    kept_from_ = -1;
    if (total_ <= 2 * kSpan) {
        base_ = 0;
        rows_ = total_;
    } else {
        // The part of the table where the window stood, as far as it still is there.
        base_ = std::clamp(base_, 0, total_ - kSpan);
        rows_ = kSpan;
    }
    endResetModel();
}

void GridEhModel::SetWindow(int base, int rows) {
    laying_ = true;
    beginResetModel();
    total_ = TableRows();
    base_ = base;
    rows_ = rows;
    kept_from_ = -1;
    endResetModel();
    laying_ = false;
}

bool GridEhModel::Cover(int first, int last) {
    const int total = TableRows();
    if (total <= 2 * kSpan ||
        (first >= base_ && last < base_ + rows_ && (first - base_ >= kSpan / 8 || base_ == 0) &&
         (base_ + rows_ - 1 - last >= kSpan / 8 || base_ + rows_ >= total)))
        return false;
    // The text typed into a cell goes into its record before the cell's row may leave the window.
    if (grid_->EditorMode()) grid_->SetEditorMode(false);
    // The records asked for in the middle of a window of kSpan rows.
    const int span = std::max(kSpan, last - first + 1 + kSpan / 2);
    const int base = std::clamp(first - (span - (last - first + 1)) / 2, 0, std::max(0, total - span));
    SetWindow(base, std::min(span, total - base));
    return true;
}

void GridEhModel::SyncRows(bool keepLost, int first, int last) {
    const int total = TableRows(), before = rows_;
    if (grid_->VisibleColumnCount() != columns_) {
        Reset();
        return;
    }
    // Rows that the window holds now: it follows the table's end when it reached it.
    const int end = base_ + rows_ >= total_ ? total : std::min(base_ + rows_, total);
    // The text typed into a cell goes into its record before the window is laid anew (the editor
    // goes with the window's rows).
    auto endEdit = [this] {
        if (grid_->EditorMode()) grid_->SetEditorMode(false);
    };
    if (total <= 2 * kSpan && base_ > 0) {
        endEdit();
        SetWindow(0, total);
        return;
    }
    // A window grown at the end is laid anew while no cell is edited (the editor would go with it).
    if ((end - base_ > 2 * kSpan && !grid_->EditorMode()) || (end <= base_ && total > 0 && !keepLost)) {
        endEdit();
        SetWindow(std::max(0, total - kSpan), std::min(kSpan, total));
        return;
    }
    total_ = total;
    const int rows = std::max(0, end - base_);
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_ && keepLost) {
        kept_from_ = kept_from_ < 0 ? rows : std::min(kept_from_, rows);
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (!keepLost) kept_from_ = -1;
    // Rows that came paint as they come; rows kept for records gone were told as changed when they went.
    const int from = std::max(first - base_, 0);
    const int to = std::min({last > INT_MAX - base_ ? INT_MAX : last - base_, rows_ - 1, before - 1});
    if (from <= to && columns_ > 0) emit dataChanged(index(from, 0), index(to, columns_ - 1));
}

void GridEhModel::RowChanged(int record) {
    const int row = record - base_;
    if (row < 0 || row >= rowCount()) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
