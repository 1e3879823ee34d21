/*
 * Collects two channels' codes in separate buffers and cuts them into packets for drawing.
 * Configure sets the packet size, active channels and bound that the other methods work by; Append
 * adds blocks and trims a buffer whose partner lags, and Assemble or AssembleChannel moves the
 * newest whole packet into the sweep and discards older ones.
 */
#include "tSweepBuffers.h"

#include <algorithm>
#include <cstdint>

void tSweepBuffers::Configure(size_t packetSize, bool active0, bool active1, size_t bound) {
    // A packet of at least one code keeps the later divisions by packet_ valid.
    packet_ = std::max<size_t>(packetSize, 1);
    bound_ = std::max(bound, 2 * packet_);
    active_[0] = active0;
    active_[1] = active1;
    // Active channels keep the codes they hold; a caller that wants to start afresh has to call
    // Clear as well.
    for (int c = 0; c < 2; ++c)
        if (!active_[c]) buffer_[c].clear();
}

void tSweepBuffers::Clear() {
    buffer_[0].clear();
    buffer_[1].clear();
}

size_t tSweepBuffers::BoundFor(size_t packetSize, int periodUs) {
    const size_t second = periodUs > 0 ? static_cast<size_t>(1000000 / periodUs) : 0;
    return std::max(second, 2 * std::max<size_t>(packetSize, 1));
}

size_t tSweepBuffers::Append(int channel, const double* values, size_t count) {
    if (channel != 0 && channel != 1) return 0;
    if (!active_[channel]) return 0;
    std::vector<double>& mine = buffer_[channel];
    mine.insert(mine.end(), values, values + count);
    const int other = 1 - channel;
    if (!active_[other] || buffer_[other].size() >= packet_ || mine.size() <= bound_) return 0;
    // Whole packets only, so the codes that stay still start a sweep.
    const size_t excess = mine.size() - bound_;
    // Rounded up to whole packets: with packets of 251, a bound of 502 and 600 codes held, the
    // excess of 98 drops 251 and leaves 349.
    const size_t drop = (excess + packet_ - 1) / packet_ * packet_;
    mine.erase(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(std::min(drop, mine.size())));
    return drop;
}

size_t tSweepBuffers::Assemble(bool single) {
    size_t pairs = SIZE_MAX;
    for (int c = 0; c < 2; ++c)
        if (active_[c]) pairs = std::min(pairs, buffer_[c].size() / packet_);
    // SIZE_MAX still standing means that no channel is active.
    if (pairs == SIZE_MAX || pairs == 0) return 0;
    if (single) pairs = 1;
    for (int c = 0; c < 2; ++c) {
        if (!active_[c]) continue;
        std::vector<double>& b = buffer_[c];
        // Of three pairs of 251 codes the last starts at 502; everything up to 753 leaves the
        // buffer and a partial packet stays. In single mode the one pair taken is the oldest.
        const auto last = b.begin() + static_cast<std::ptrdiff_t>((pairs - 1) * packet_);
        sweep_[c].assign(last, last + static_cast<std::ptrdiff_t>(packet_));
        b.erase(b.begin(), last + static_cast<std::ptrdiff_t>(packet_));
    }
    return pairs;
}

size_t tSweepBuffers::AssembleChannel(int channel) {
    if (channel != 0 && channel != 1) return 0;
    std::vector<double>& b = buffer_[channel];
    const size_t packets = active_[channel] ? b.size() / packet_ : 0;
    if (packets == 0) return 0;
    const auto last = b.begin() + static_cast<std::ptrdiff_t>((packets - 1) * packet_);
    sweep_[channel].assign(last, last + static_cast<std::ptrdiff_t>(packet_));
    b.erase(b.begin(), last + static_cast<std::ptrdiff_t>(packet_));
    return packets;
}
