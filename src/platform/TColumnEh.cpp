#include "TColumnEh.h"

#include "TDBGridEh.h"
#include "TJvDataSource.h"

TColumnEh::TColumnEh(TDBGridEh* grid, const QString& fieldName) : grid_(grid), field_name_(fieldName) {}

TField* TColumnEh::Field() const {
    TJvMemoryData* ds = grid_ && grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    return ds ? ds->FindField(field_name_) : nullptr;
}

void TColumnEh::SetVisible(bool on) {
    if (on == visible_) return;
    visible_ = on;
    if (grid_) grid_->Refresh();
}

TColumnFooterEh& TColumnEh::Footers(int index) {
    if (index < 0) index = 0;
    if (index >= FooterCount()) footers_.resize(index + 1);
    return footers_[index];
}

TColumnFooterEh& TColumnEh::AddFooter() {
    footers_.emplace_back();
    return footers_.back();
}
