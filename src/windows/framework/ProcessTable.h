#pragma once
// How the sensor windows reach the processing window's table: the main window installs a provider
// once its processing window exists; without one (no experiment, no processing window) the table is
// null and the windows find no columns.
#include <functional>

class TJvMemoryData;

using tProcessTableProvider = std::function<TJvMemoryData*()>;

void SetProcessTableProvider(tProcessTableProvider provider);
// The processing table of the running main window, or null.
TJvMemoryData* ProcessTable();
