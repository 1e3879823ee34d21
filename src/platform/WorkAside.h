#pragma once
// Work that would hold the program's windows still for a noticeable time (a large table's export)
// done on a thread of its own while the window's thread goes on with its events.
#include <functional>

// Runs work on a thread of its own and returns once it has ended, raising here what it raised.
// Meanwhile the calling thread's events are handled (timers, painting, devices' notices, posted calls),
// while the user's input waits until the work has ended: no click or key starts anything in between.
// work must touch nothing the calling thread may change meanwhile: it works on copies. Without an
// event loop to turn (no application, or a thread other than the application's), work runs in place.
void RunWhileEventsTurn(const std::function<void()>& work);
