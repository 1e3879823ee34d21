#pragma once
// The bytes one tick of the packet timer collects per channel. A hub-protocol packet is 0xFE, a
// sequence number, the data and 0xFF; in the data 0xF0..0xF3 select hub port 0..3 for the bytes that
// follow (port 0 until the first marker), 0xF7 ends the useful data, and every other byte belongs to
// the selected port, that is to channel base + port (modulo 256). Runs are handed out in ascending
// channel order; a channel that got no byte has no run.
#include <array>
#include <cstdint>
#include <vector>

class tChannelRuns {
public:
    // True when the block is framed as a packet: first byte 0xFE, last byte 0xFF.
    static bool IsFramed(const uint8_t* data, int size);
    // Appends the data bytes of a framed packet to the runs of its channels.
    void Add(const uint8_t* data, int size, int base);
    // Drops every run; the buffers are kept for the next tick.
    void Clear();
    bool Empty() const { return used_ == 0; }

    // Calls f(channel, run) for every run in ascending channel order.
    template <typename F>
    void ForEach(F&& f) const {
        if (used_ == 0) return;
        for (int c = 0; c < 256; ++c)
            if (!runs_[c].empty()) f(static_cast<uint8_t>(c), runs_[c]);
    }

private:
    std::array<std::vector<unsigned char>, 256> runs_;
    int used_ = 0;  // bytes collected since the last Clear
};
