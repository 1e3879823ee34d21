#pragma once
// A directly attached sensor tuning itself after "TUNING": it sends 0xFF every 250 ms while busy and
// its one result byte once tuning_ms have passed; "T" ends the tuning early.
#include <cstdint>
#include <string>

namespace sim {

class SimTuning {
public:
    void Start(uint64_t nowUs, int durationMs, int result);
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    // Appends the bytes due by nowUs.
    void Take(std::string& out, uint64_t nowUs);
    // When the next byte is due, or UINT64_MAX.
    uint64_t NextUs() const;

    static constexpr uint64_t BUSY_PERIOD_US = 250000;

private:
    bool running_ = false;
    uint64_t startUs_ = 0;
    uint64_t durationUs_ = 0;
    uint64_t busySent_ = 0;
    uint8_t result_ = 0;
};

}  // namespace sim
