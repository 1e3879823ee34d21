#pragma once
// The pairing rule of the sensors that stream two quantities on channels 0 and 1: a channel's
// samples wait in its buffer until the other channel has delivered as many, and then the first block
// of both buffers is taken together, so each pair joins samples taken at the same moments.
#include <cstddef>
#include <vector>

struct tPairedBlock {
    double sum0 = 0, sum1 = 0;  // the sums of the block's samples of channel 0 and channel 1
    size_t size = 0;            // how many samples of each channel the block took
};

// Takes the first block out of both buffers once each holds at least n samples (n at least 1): a
// block of n samples, or with all set every sample the shorter buffer holds. False, and nothing taken,
// while either buffer holds fewer than n or when n is below 1.
bool TakePairedBlock(std::vector<double>& buffer0, std::vector<double>& buffer1, int n, bool all,
                     tPairedBlock& block);
