/*
 * Counts open guards on the main window, skipping a window already destroyed.
 */
#include "tBusyGuard.h"

#include "TfmMain.h"

tBusyGuard::tBusyGuard(TfmMain& main) : main_(&main) {
    ++main.busyCount_;
}

tBusyGuard::~tBusyGuard() {
    if (main_) --main_->busyCount_;
}
