#pragma once
// The wait of a window that asked its sensor whether it is ready. The answer normally arrives inside
// the command; when none reaches the window (no device, or an error reply the framework drops) the
// wait ends after a bound and the window counts as not ready. The waits let the application's
// messages through and pass their time on the device layer's sleeper, so tests run them in no time.
class tReadyWait {
public:
    static constexpr int kLimitMs = 3000;
    static constexpr int kSliceMs = 20;

    // Lets messages through while ready is negative, at most limitMs; then a ready still negative
    // becomes 0 (not ready). True when ready is positive.
    static bool Wait(int& ready, int limitMs = kLimitMs);
    // Lets messages through for ms.
    static void Pause(int ms);
};
