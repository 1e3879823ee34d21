#pragma once
// Averaging of a stream window's samples. Every channel keeps one running sum and the number of
// samples its current average still misses; an average completes when that number reaches exactly 0,
// so an averaging count below 1 never completes one.
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

class tStreamAverager {
public:
    static constexpr int kChannels = 16;
    // Called at every completed average: the mean over count samples, and the index in the block of
    // the value that completed it.
    using tDone = std::function<void(double mean, int count, std::size_t index)>;

    // Starts a fresh average on every channel, count samples still missing each.
    void Start(int count);
    // Sums the values of one channel in order; at each completed average the channel waits for count
    // samples again. Channels out of range are ignored. Returns how many averages completed.
    int Add(int channel, const std::vector<double>& values, int count, const tDone& done);

    double Sum(int channel) const { return sum_[channel]; }
    int Left(int channel) const { return left_[channel]; }

    // The sampling period in seconds of a period in microseconds.
    static double PeriodSeconds(int periodMicroseconds);
    // The X of the next averaged point on a time axis: the middle of its averaging interval,
    // c × n × T + n × T × 0.5 with c the points already on the line.
    static double TimeX(int pointsOnLine, int count, double periodSeconds);

private:
    std::array<double, kChannels> sum_{};
    std::array<int, kChannels> left_{};
};
