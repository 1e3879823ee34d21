#pragma once
// Binds a memory table to the grid and to the program's handlers of record changes, data-set changes
// and scrolls. Its events are held back while the table's controls are disabled.
#include <QObject>
#include <QPointer>
#include <climits>
#include <functional>

#include "TJvMemoryData.h"

class TJvDataSource : public QObject {
    Q_OBJECT
public:
    explicit TJvDataSource(QObject* owner);
    ~TJvDataSource() override;

    TJvMemoryData* DataSet() const { return data_set_; }
    void SetDataSet(TJvMemoryData* ds);
    TDataSetState State() const { return data_set_ ? data_set_->State() : dsInactive; }

    // A field changed in edit or insert state (the program also calls it itself with no field).
    std::function<void(TJvDataSource* Sender, TField* Field)> OnRecordChanged;
    std::function<void(TJvDataSource* Sender)> OnDataSetChanged;
    std::function<void(TJvDataSource* Sender)> OnDataSetScrolled;

    // Raised by the table: records from `first` to `last` may hold other values, and records may have
    // come or gone.
    void DataSetChanged(int first = 0, int last = INT_MAX);
    void DataSetScrolled();
    void RecordChanged(TField* field);
    void StateChanged();

signals:
    void changed(int first, int last);  // for the grid
    void scrolled();
    void recordChanged();
    void stateChanged();

private:
    QPointer<TJvMemoryData> data_set_;
};
