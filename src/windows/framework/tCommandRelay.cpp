/*
 * Keeps one pointer to the installed relay without owning it; null until SetInstance is called.
 */
#include "tCommandRelay.h"

namespace {
tCommandRelay* currentRelay = nullptr;
}

tCommandRelay* tCommandRelay::Instance() { return currentRelay; }

void tCommandRelay::SetInstance(tCommandRelay* relay) { currentRelay = relay; }
