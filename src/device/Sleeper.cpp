#include "Sleeper.h"

#include <atomic>
#include <chrono>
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
