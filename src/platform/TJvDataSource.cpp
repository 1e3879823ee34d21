/*
 * Relays the table's notifications to the program's handlers, where set, and then as signals to
 * the grid, keeping the table's list of sources in step with the binding.
 */
#include "TJvDataSource.h"

TJvDataSource::TJvDataSource(QObject* owner) : QObject(owner) {}

TJvDataSource::~TJvDataSource() {
    if (data_set_) data_set_->RemoveSource(this);
}

void TJvDataSource::SetDataSet(TJvMemoryData* ds) {
    if (ds == data_set_) return;
    if (data_set_) data_set_->RemoveSource(this);
    data_set_ = ds;
    if (data_set_) data_set_->AddSource(this);
    // The full range, since another table, or none, leaves no record as it was.
    emit changed(0, INT_MAX);
}

void TJvDataSource::DataSetChanged(int first, int last) {
    if (OnDataSetChanged) OnDataSetChanged(this);
    emit changed(first, last);
}

void TJvDataSource::DataSetScrolled() {
    if (OnDataSetScrolled) OnDataSetScrolled(this);
    emit scrolled();
}

void TJvDataSource::RecordChanged(TField* field) {
    if (OnRecordChanged) OnRecordChanged(this, field);
    emit recordChanged();
}

void TJvDataSource::StateChanged() {
    emit stateChanged();
}
