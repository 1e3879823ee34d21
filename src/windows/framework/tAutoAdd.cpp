#include "tAutoAdd.h"

#include <algorithm>

#include "ProcessTable.h"
#include "TJvMemoryData.h"
#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

namespace {

constexpr int kModeAppend = 1;

}  // namespace

std::function<bool(QWidget* owner)> tAutoAdd::Option;

bool tAutoAdd::IsOn(QWidget* owner) {
    return ProcessTableSite() && Option && Option(owner);
}

bool tAutoAdd::Write(TfmMeasureMDI* window, QObject* sender, Tsp_LineMarker* pointMarker,
                     Tsp_LineMarker* zeroMarker, Tsp_XYLine* line) {
    // An emptied line starts again at its first point; a line that lost its newest points (dropped
    // by the user) goes on from where it now ends.
    if (line != line_ || line->Clears() != clears_) {
        line_ = line;
        clears_ = line->Clears();
        written_ = 0;
    }
    const int count = line->Count();
    const int first = std::min(written_, count);
    written_ = count;
    if (count == 0 || !IsOn(window->Owner())) return false;
    pointMarker->SetTag(count - 1);
    tProcessTableSite* site = ProcessTableSite();
    if (site->Mode() == kModeAppend && first == count) return false;
    TJvMemoryData* table = site->Table();
    ProcessBatchWrite(table, site, [&] {
        table->Last();
        window->AddPointToTable(sender, pointMarker, zeroMarker, line, false, nullptr, nullptr, first);
    });
    return true;
}
