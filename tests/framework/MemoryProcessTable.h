#pragma once
// A processing-table site over a memory table, for tests without the processing window: it installs
// itself as the provider while it lives and counts what measuring asks of it.
#include <QStringList>

#include "ProcessTable.h"
#include "TDBGridEh.h"
#include "TJvDataSource.h"
#include "TJvMemoryData.h"

class MemoryProcessTable : public tProcessTableSite {
public:
    // columns: the field names ("_T045", "_T_T045", ...), each a floating-point field.
    explicit MemoryProcessTable(const QStringList& columns = {}, int mode = 0) : mode_(mode) {
        table_.setObjectName(QStringLiteral("jvmdTable"));
        for (const QString& c : columns) table_.AddFieldDef(c, ftFloat);
        table_.Open();
        table_.AfterPost = table_.AfterDelete = AfterPostDelete();
        SetProcessTableProvider([this] { return this; });
    }
    ~MemoryProcessTable() override { SetProcessTableProvider(nullptr); }

    TJvMemoryData* Table() override { return &table_; }
    TDBGridEh* Grid() override { return grid_; }
    int Mode() override { return mode_; }
    void ClearTable() override {
        if (table_.RecordCount() == 0) return;
        ++Clears;
        table_.Close();
        table_.Open();
        if (table_.AfterPost) table_.AfterPost(&table_);
    }
    TDataSetNotifyEvent AfterPostDelete() override {
        return [this](TJvMemoryData*) { ++AfterPostCalls; };
    }
    void UpdateActions() override { ++ActionUpdates; }
    int VisibleTabCount() override { return VisibleTabs; }
    void ShowTable() override { ++TableShows; }

    void SetMode(int mode) { mode_ = mode; }
    void SetGrid(TDBGridEh* grid) { grid_ = grid; }
    // Appends one record with the given values in field order.
    void AddRecord(const std::vector<double>& values) {
        table_.Append();
        for (size_t i = 0; i < values.size() && int(i) < table_.FieldCount(); ++i)
            table_.SetFieldValue(int(i), values[i]);
        table_.Post();
    }

    int Clears = 0, AfterPostCalls = 0, ActionUpdates = 0, TableShows = 0;
    int VisibleTabs = 1;

private:
    TJvMemoryData table_{nullptr};
    TDBGridEh* grid_ = nullptr;
    int mode_;
};
