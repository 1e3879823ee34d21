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

TJvMemoryData* ProcessTable() {
    return Provider() ? Provider()() : nullptr;
}
