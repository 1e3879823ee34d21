#include "TColumnEh.h"

#include "TDBGridEh.h"
#include "TJvDataSource.h"

TColumnEh::TColumnEh(TDBGridEh* grid, const QString& fieldName) : grid_(grid), field_name_(fieldName) {}

TField* TColumnEh::Field() const {
    TJvMemoryData* ds = grid_ && grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    if (!ds) return nullptr;
    // A table's field names differ (case aside): the field found last time, still of this name, is
    // the one a search finds.
    if (field_hint_ >= 0 && field_hint_ < ds->FieldCount()) {
        TField* f = ds->Fields(field_hint_);
        if (f->FieldName().compare(field_name_, Qt::CaseInsensitive) == 0) return f;
    }
    TField* f = ds->FindField(field_name_);
    field_hint_ = f ? f->Index() : -1;
    return f;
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
