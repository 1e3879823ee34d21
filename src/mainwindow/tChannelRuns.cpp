/*
 * Sorts packet bytes into per-channel runs, which grow over successive Add calls until Clear.
 */
#include "tChannelRuns.h"

bool tChannelRuns::IsFramed(const uint8_t* data, int size) {
    return data && size > 0 && data[0] == 0xFE && data[size - 1] == 0xFF;
}

void tChannelRuns::Add(const uint8_t* data, int size, int base) {
    std::vector<unsigned char>* run = &runs_[static_cast<uint8_t>(base)];
    // Skips 0xFE and the sequence number, and stops before the closing 0xFF.
    for (int i = 2; i < size - 1; ++i) {
        const uint8_t b = data[i];
        if (b == 0xF7) break;
        if (b >= 0xF0 && b <= 0xF3) {
            // The cast wraps: base 254 with 0xF3 gives channel 1.
            run = &runs_[static_cast<uint8_t>(base + (b - 0xF0))];
            continue;
        }
        run->push_back(b);
        ++used_;
    }
}

void tChannelRuns::Clear() {
    if (used_ == 0) return;
    for (auto& r : runs_) r.clear();
    used_ = 0;
}
