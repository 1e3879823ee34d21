#pragma once
// A two-quantity window on a simulated sensor behind a hub on a pseudo-terminal, its commands going
// through the real main window's relay.
#include "SimHubWindow.h"

template <class W>
using SimTwoQuantityWindow = SimHubWindow<W>;
