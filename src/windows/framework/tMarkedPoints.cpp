/*
 * Keeps the installed site unowned, and lets CurrentMode be called without a null check.
 */
#include "tMarkedPoints.h"

namespace {
tMarkedPoints* currentSite = nullptr;
}

tMarkedPoints* tMarkedPoints::Instance() { return currentSite; }

void tMarkedPoints::SetInstance(tMarkedPoints* site) { currentSite = site; }

int tMarkedPoints::CurrentMode() { return currentSite ? currentSite->DataEntryMode() : 0; }
