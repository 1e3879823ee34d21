/*
 * Keeps an ordered list of point numbers in blocks, with each block's last point and a binary
 * indexed tree of block sizes beside them. A place is turned into a block and an offset through
 * the tree; a change within a block adjusts a few sums, while a split or a removed block rebuilds
 * them all. Blocks, last points and sums must change together, as the searches rely on all three.
 */
#include "tPointOrder.h"

#include <algorithm>
#include <bit>

void tPointOrder::Rebuild() {
    const size_t n = blocks_.size();
    sums_.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        // Entry i is complete once reached, so it is passed on to the one entry that directly
        // covers it: with four blocks, 1 goes into 2, then 2 and 3 into 4.
        sums_[i] += uint32_t(blocks_[i - 1].size());
        const size_t up = i + (i & (0 - i));
        if (up <= n) sums_[up] += sums_[i];
    }
}

void tPointOrder::Add(size_t b, int delta) {
    for (size_t i = b + 1; i < sums_.size(); i += i & (0 - i)) sums_[i] += uint32_t(delta);
}

size_t tPointOrder::StartOf(size_t b) const {
    size_t start = 0;
    for (size_t i = b; i > 0; i -= i & (0 - i)) start += sums_[i];
    return start;
}

size_t tPointOrder::BlockOf(size_t place, size_t& offset) const {
    const size_t n = blocks_.size();
    size_t b = 0;
    offset = place;
    // Skips whole blocks while their sum fits in the offset. With blocks of 512 and 300, place 512
    // skips the first and gives block 1, offset 0.
    for (size_t step = std::bit_floor(n); step > 0; step >>= 1)
        if (b + step <= n && sums_[b + step] <= offset) {
            b += step;
            offset -= sums_[b];
        }
    return b;
}

void tPointOrder::TakeLast(size_t b, const double* keys) {
    const int point = blocks_[b].back();
    lasts_[b] = {keys[point], point};
}

int tPointOrder::at(size_t place) const {
    size_t offset = 0;
    const size_t b = BlockOf(place, offset);
    return blocks_[b][offset];
}

void tPointOrder::insert(size_t place, int point, const double* keys) {
    if (blocks_.empty()) {
        blocks_.emplace_back();
        lasts_.push_back({});
        Rebuild();
    }
    size_t b = blocks_.size() - 1, offset = blocks_.back().size();
    // A place at the end lies in no block, so it keeps the last block's end set above.
    if (place < size_) b = BlockOf(place, offset);
    std::vector<int>& block = blocks_[b];
    block.insert(block.begin() + std::ptrdiff_t(offset), point);
    if (offset + 1 == block.size()) TakeLast(b, keys);
    ++size_;
    if (block.size() < 2 * kBlock) {
        Add(b, 1);
        return;
    }
    // The upper half is copied out before blocks_ grows, since that may move the blocks and leave
    // the reference dangling.
    std::vector<int> upper(block.begin() + std::ptrdiff_t(kBlock), block.end());
    block.resize(kBlock);
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(b) + 1, std::move(upper));
    // The old entry moves up to the new upper block, whose last point it still is; only the lower
    // half needs a new one.
    lasts_.insert(lasts_.begin() + std::ptrdiff_t(b), tLast{});
    TakeLast(b, keys);
    Rebuild();
}

void tPointOrder::erase(size_t place, const double* keys) {
    size_t offset = 0;
    const size_t b = BlockOf(place, offset);
    std::vector<int>& block = blocks_[b];
    block.erase(block.begin() + std::ptrdiff_t(offset));
    --size_;
    // An empty block has no last point to search by, so it is dropped.
    if (block.empty()) {
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(b));
        lasts_.erase(lasts_.begin() + std::ptrdiff_t(b));
        Rebuild();
        return;
    }
    Add(b, -1);
    if (offset == block.size()) TakeLast(b, keys);
}

void tPointOrder::assign(const std::vector<int>& points, const double* keys) {
    blocks_.clear();
    lasts_.clear();
    size_ = points.size();
    for (size_t from = 0; from < points.size(); from += kBlock) {
        const size_t to = std::min(points.size(), from + kBlock);
        blocks_.emplace_back(points.begin() + std::ptrdiff_t(from), points.begin() + std::ptrdiff_t(to));
        lasts_.push_back({keys[points[to - 1]], points[to - 1]});
    }
    Rebuild();
}

void tPointOrder::Renumber(int gone) {
    for (std::vector<int>& b : blocks_)
        for (int& k : b)
            if (k > gone) --k;
    for (tLast& last : lasts_)
        if (last.Point > gone) --last.Point;
}
