#include "tAutoAdd.h"

#include "ProcessTable.h"
#include "TJvMemoryData.h"
#include "TfmMeasureMDI.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

std::function<bool(QWidget* owner)> tAutoAdd::Option;

bool tAutoAdd::IsOn(QWidget* owner) {
    return ProcessTableSite() && Option && Option(owner);
}

bool tAutoAdd::WriteNewest(TfmMeasureMDI* window, QObject* sender, Tsp_LineMarker* pointMarker,
                           Tsp_LineMarker* zeroMarker, Tsp_XYLine* line) {
    if (line->Count() == 0 || !IsOn(window->Owner())) return false;
    pointMarker->SetTag(line->Count() - 1);
    TJvMemoryData* table = ProcessTableSite()->Table();
    table->DisableControls();
    struct Restore {
        TJvMemoryData* table;
        TBookmark mark;
        ~Restore() {
            table->GotoBookmark(mark);
            table->EnableControls();
            table->FreeBookmark(mark);
        }
    } restore{table, table->GetBookmark()};
    table->Last();
    window->AddPointToTable(sender, pointMarker, zeroMarker, line, false, nullptr, nullptr);
    return true;
}
