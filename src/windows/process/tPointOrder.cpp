#include "tPointOrder.h"

#include <algorithm>

size_t tPointOrder::BlockOf(size_t place) const {
    return size_t(std::upper_bound(starts_.begin(), starts_.end(), place) - starts_.begin()) - 1;
}

void tPointOrder::TakeLast(size_t b, const double* keys) {
    const int point = blocks_[b].back();
    lasts_[b] = {keys[point], point};
}

int tPointOrder::at(size_t place) const {
    const size_t b = BlockOf(place);
    return blocks_[b][place - starts_[b]];
}

void tPointOrder::insert(size_t place, int point, const double* keys) {
    if (blocks_.empty()) {
        blocks_.emplace_back();
        starts_.push_back(0);
        lasts_.push_back({});
    }
    const size_t b = place >= size_ ? blocks_.size() - 1 : BlockOf(place);
    std::vector<int>& block = blocks_[b];
    const size_t offset = place - starts_[b];
    block.insert(block.begin() + std::ptrdiff_t(offset), point);
    if (offset + 1 == block.size()) lasts_[b] = {keys[point], point};
    ++size_;
    for (size_t k = b + 1; k < starts_.size(); ++k) ++starts_[k];
    if (block.size() >= 2 * kBlock) {
        std::vector<int> upper(block.begin() + std::ptrdiff_t(kBlock), block.end());
        block.resize(kBlock);
        blocks_.insert(blocks_.begin() + std::ptrdiff_t(b) + 1, std::move(upper));
        starts_.insert(starts_.begin() + std::ptrdiff_t(b) + 1, starts_[b] + kBlock);
        lasts_.insert(lasts_.begin() + std::ptrdiff_t(b), tLast{});
        TakeLast(b, keys);
    }
}

void tPointOrder::erase(size_t place, const double* keys) {
    const size_t b = BlockOf(place);
    std::vector<int>& block = blocks_[b];
    const size_t offset = place - starts_[b];
    block.erase(block.begin() + std::ptrdiff_t(offset));
    --size_;
    for (size_t k = b + 1; k < starts_.size(); ++k) --starts_[k];
    if (block.empty()) {
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(b));
        starts_.erase(starts_.begin() + std::ptrdiff_t(b));
        lasts_.erase(lasts_.begin() + std::ptrdiff_t(b));
    } else if (offset == block.size()) {
        TakeLast(b, keys);
    }
}

void tPointOrder::assign(const std::vector<int>& points, const double* keys) {
    blocks_.clear();
    starts_.clear();
    lasts_.clear();
    size_ = points.size();
    for (size_t from = 0; from < points.size(); from += kBlock) {
        const size_t to = std::min(points.size(), from + kBlock);
        blocks_.emplace_back(points.begin() + std::ptrdiff_t(from), points.begin() + std::ptrdiff_t(to));
        starts_.push_back(from);
        lasts_.push_back({keys[points[to - 1]], points[to - 1]});
    }
}

void tPointOrder::Renumber(int gone) {
    for (std::vector<int>& b : blocks_)
        for (int& k : b)
            if (k > gone) --k;
    for (tLast& last : lasts_)
        if (last.Point > gone) --last.Point;
}
