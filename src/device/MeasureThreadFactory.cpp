#include "LogFile.h"
#include "MeasureThread.h"

// No measurement thread is built into this version of the device layer yet: starting reports failure,
// so the caller stops instead of waiting for packets that never come.
std::unique_ptr<tMeasureThread> CreateMeasureThread(const tMeasureThreadArgs&) {
    LogLine(QStringLiteral("MEASURE: no measurement thread available"));
    return nullptr;
}
