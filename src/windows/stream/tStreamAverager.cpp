/*
 * Reduces samples to means, channel by channel, and computes where they lie in time. Start loads
 * the counters and has to come before Add. Sums and counters survive between calls, so one average
 * may span several blocks.
 */
#include "tStreamAverager.h"

void tStreamAverager::Start(int count) {
    sum_.fill(0);
    left_.fill(count);
}

int tStreamAverager::Add(int channel, const std::vector<double>& values, int count, const tDone& done) {
    if (channel < 0 || channel >= kChannels) return 0;
    int completed = 0;
    double& sum = sum_[channel];
    int& left = left_[channel];
    for (std::size_t i = 0; i < values.size(); ++i) {
        sum += values[i];
        // With a count of 3, the values 1, 2, 6, 4 report a mean of 3 at index 2, and the 4 opens
        // the next average.
        if (--left != 0) continue;
        left = count;
        // A count below 1 completes nothing; the next sample drives the counter below zero for good.
        if (count >= 1) {
            ++completed;
            if (done) done(sum / count, count, i);
        }
        sum = 0;
    }
    return completed;
}

double tStreamAverager::PeriodSeconds(int periodMicroseconds) {
    return periodMicroseconds * 0.001 * 0.001;
}

double tStreamAverager::TimeX(int pointsOnLine, int count, double periodSeconds) {
    return pointsOnLine * count * periodSeconds + count * periodSeconds * 0.5;
}
