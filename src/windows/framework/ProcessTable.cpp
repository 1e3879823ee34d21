#include "ProcessTable.h"

namespace {
tProcessTableProvider& Provider() {
    static tProcessTableProvider provider;
    return provider;
}
}  // namespace

void SetProcessTableProvider(tProcessTableProvider provider) {
    Provider() = std::move(provider);
}

tProcessTableSite* ProcessTableSite() {
    return Provider() ? Provider()() : nullptr;
}

TJvMemoryData* ProcessTable() {
    tProcessTableSite* site = ProcessTableSite();
    return site ? site->Table() : nullptr;
}

void ProcessBatchWrite(TJvMemoryData* table, tProcessTableSite* site, const std::function<void()>& write) {
    table->DisableControls();
    const TDataSetNotifyEvent saved = table->AfterPost;
    table->AfterPost = nullptr;
    table->AfterDelete = nullptr;
    if (site) site->SetRecalcEnabled(false);
    auto restore = [table, site, &saved] {
        struct Enable {
            TJvMemoryData* t;
            ~Enable() { t->EnableControls(); }
        } enable{table};
        table->AfterPost = saved;
        table->AfterDelete = saved;
        if (site) site->SetRecalcEnabled(true);
        // A table without a handler of its own has nothing to recompute.
        if (saved) saved(table);
    };
    try {
        write();
    } catch (...) {
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
    restore();
}
