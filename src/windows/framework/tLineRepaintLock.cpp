/*
 * Locks the lines' invalidation for the lifetime of the object. It holds its own list of pointers,
 * so the lines must outlive it.
 */
#include "tLineRepaintLock.h"

#include "Tsp_XYLine.h"
#include "Tsp_XYPlot.h"

tLineRepaintLock::tLineRepaintLock(QList<Tsp_XYLine*> lines) : lines_(std::move(lines)) {
    for (Tsp_XYLine* line : lines_) line->SetLockInvalidate(true);
}

tLineRepaintLock::~tLineRepaintLock() {
    for (Tsp_XYLine* line : lines_) line->SetLockInvalidate(false);
}
