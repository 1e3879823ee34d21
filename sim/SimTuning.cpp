/*
 * Works out from the caller's microsecond clock which bytes a tuning sensor owes. Start sets the
 * schedule, Take appends what has fallen due since the last call, and NextUs tells when to call
 * again.
 */
#include "SimTuning.h"

#include <algorithm>

namespace sim {

void SimTuning::Start(uint64_t nowUs, int durationMs, int result) {
    running_ = true;
    startUs_ = nowUs;
    durationUs_ = static_cast<uint64_t>(std::max(durationMs, 0)) * 1000;
    busySent_ = 0;
    result_ = static_cast<uint8_t>(result);
}

void SimTuning::Take(std::string& out, uint64_t nowUs) {
    if (!running_) return;
    const uint64_t elapsed = nowUs - startUs_;
    // The busy bytes due before the end, then the result.
    while ((busySent_ + 1) * BUSY_PERIOD_US <= std::min(elapsed, durationUs_) &&
           (busySent_ + 1) * BUSY_PERIOD_US < durationUs_) {
        out.push_back(static_cast<char>(0xFF));
        ++busySent_;
    }
    // At 500 ms, a 500 ms tuning has sent one busy byte and now sends only the result.
    if (elapsed >= durationUs_) {
        out.push_back(static_cast<char>(result_));
        running_ = false;
    }
}

uint64_t SimTuning::NextUs() const {
    if (!running_) return UINT64_MAX;
    return startUs_ + std::min((busySent_ + 1) * BUSY_PERIOD_US, durationUs_);
}

}  // namespace sim
