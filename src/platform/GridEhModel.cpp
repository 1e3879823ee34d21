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
    const QVariant v = t->StoredValue(index.row(), f->Index());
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
    return grid_->CommitEdit(index.row(), c, value.toString());
}

Qt::ItemFlags GridEhModel::flags(const QModelIndex& index) const {
    if (kept_from_ >= 0) {
        // A row kept for a record the table no longer has.
        if (index.row() >= TableRows()) return Qt::NoItemFlags;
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
    rows_ = TableRows();
    columns_ = grid_->VisibleColumnCount();
    kept_from_ = -1;
    endResetModel();
}

void GridEhModel::SyncRows(bool keepLost) {
    const int rows = TableRows();
    if (grid_->VisibleColumnCount() != columns_) {
        Reset();
        return;
    }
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
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

void GridEhModel::RowChanged(int row) {
    if (row < 0 || row >= rowCount()) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
