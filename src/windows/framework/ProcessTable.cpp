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
