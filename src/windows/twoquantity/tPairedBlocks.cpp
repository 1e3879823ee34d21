/*
 * Cuts equal blocks off the front of two sample buffers and sums them, leaving the rest for later
 * calls.
 */
#include "tPairedBlocks.h"

#include <algorithm>
#include <iterator>

bool TakePairedBlock(std::vector<double>& buffer0, std::vector<double>& buffer1, int n, bool all,
                     tPairedBlock& block) {
    if (n < 1) return false;
    const size_t need = static_cast<size_t>(n);
    if (buffer0.size() < need || buffer1.size() < need) return false;
    // With n 3 and buffers of 7 and 5, all takes 5 from each; otherwise 3 go, leaving 4 and 2.
    const size_t g = all ? std::min(buffer0.size(), buffer1.size()) : need;
    block.size = g;
    block.sum0 = 0;
    block.sum1 = 0;
    for (size_t i = 0; i < g; ++i) block.sum0 += buffer0[i];
    for (size_t i = 0; i < g; ++i) block.sum1 += buffer1[i];
    buffer0.erase(buffer0.begin(), buffer0.begin() + static_cast<std::ptrdiff_t>(g));
    buffer1.erase(buffer1.begin(), buffer1.begin() + static_cast<std::ptrdiff_t>(g));
    return true;
}
