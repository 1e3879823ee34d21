/*
 * Holds the installed main window by a plain pointer, without owning it; null until SetInstance.
 */
#include "tMainWindowSite.h"

namespace {
tMainWindowSite* installedMainWindow = nullptr;
}

tMainWindowSite* tMainWindowSite::Instance() {
    return installedMainWindow;
}

void tMainWindowSite::SetInstance(tMainWindowSite* site) {
    installedMainWindow = site;
}
