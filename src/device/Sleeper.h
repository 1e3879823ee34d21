#pragma once
#include <chrono>

// The device layer's waits (5000 ms after opening a port, 300 ms after a stop, ...) go through one
// seam, so tests run them in no time and can see what was waited.
class tSleeper {
public:
    virtual ~tSleeper() = default;
    virtual void Sleep(int ms) = 0;
};

// Sleeps through the installed sleeper (the real one when none is installed).
void DeviceSleep(int ms);
// Installs a sleeper for the whole process; nullptr restores the real one. Not owned.
void SetDeviceSleeper(tSleeper* sleeper);

// What is left of a wait until `deadline`, for poll: -1 for no deadline (the time point's maximum),
// else at least 0, rounded up so that a wait never wakes before its deadline.
int RemainingMs(std::chrono::steady_clock::time_point deadline);
