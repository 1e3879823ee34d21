#pragma once
// The two channels' codes of the oscilloscope on their way to the screen: each active channel's codes
// wait in its buffer until every active channel holds a whole packet; then the packets leave the
// buffers in pairs and only the latest complete pair is kept for drawing. In single mode one pair is
// taken per measurement.
//
// While one active channel lacks a packet, the other's buffer is held to a bound (about a second of
// samples): past it the oldest whole packets go, so a silent channel cannot make the other's buffer
// grow without end. A channel that is not active keeps nothing.
#include <cstddef>
#include <vector>

class tSweepBuffers {
public:
    // packetSize: codes per sweep and channel (at least 1); bound: the most codes one buffer may hold
    // while the other lacks a packet (raised to two packets when smaller).
    void Configure(size_t packetSize, bool active0, bool active1, size_t bound);
    void Clear();

    // Appends a block of one channel (0 or 1; others are ignored). Returns how many codes were dropped
    // by the bound.
    size_t Append(int channel, const double* values, size_t count);
    // Takes every complete pair (at most one when single) and keeps the last as Sweep(0) / Sweep(1);
    // returns how many were taken (0: the sweeps are unchanged).
    size_t Assemble(bool single);
    // The same for one channel alone, whatever the other holds (a meter reading each channel's packets
    // on their own).
    size_t AssembleChannel(int channel);

    const std::vector<double>& Sweep(int channel) const { return sweep_[channel & 1]; }
    size_t Held(int channel) const { return buffer_[channel & 1].size(); }
    size_t PacketSize() const { return packet_; }
    bool Active(int channel) const { return active_[channel & 1]; }

    // About a second of samples at the period (µs), never under two packets.
    static size_t BoundFor(size_t packetSize, int periodUs);

private:
    size_t packet_ = 1024;
    size_t bound_ = 2048;
    bool active_[2] = {true, true};
    std::vector<double> buffer_[2];
    std::vector<double> sweep_[2];
};
