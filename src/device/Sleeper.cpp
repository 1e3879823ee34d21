/*
 * Sends waits to the installed sleeper or the system, and turns deadlines into time-outs for
 * poll().
 */
#include "Sleeper.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>

namespace {
std::atomic<tSleeper*> g_sleeper{nullptr};
}

void DeviceSleep(int ms) {
    if (tSleeper* s = g_sleeper.load()) {
        s->Sleep(ms);
        return;
    }
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetDeviceSleeper(tSleeper* sleeper) {
    g_sleeper = sleeper;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    if (deadline == std::chrono::steady_clock::time_point::max()) return -1;
    // With 0.2 ms left this gives 1; a deadline 5 ms past gives -5, which the clamp turns into 0.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT_MAX));
}
