#pragma once
// The points of a chart by ascending X (equal X by their number), as numbers of points kept in blocks,
// so that a point goes in or out at any place without moving all the others. A series reads its points
// through it, the greatest X first: a series that holds them as they were read, through the numbers; one
// that holds them in this order (a line joins them), from its last point back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Tsp_XYDataSeries.h"
#include "Tsp_XYPlot.h"

class tPointOrder : public Tsp_XYDataSeries::ReadOrder {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    int at(size_t place) const;
    int front() const { return blocks_.front().front(); }
    int back() const { return lasts_.back().Point; }
    // keys[k] is the X of point k as the order takes it (the points' X as they stand at the call).
    void insert(size_t place, int point, const double* keys);
    void erase(size_t place, const double* keys);
    void assign(const std::vector<int>& points, const double* keys);
    // The numbers above a point that went come one lower.
    void Renumber(int gone);
    // The first place whose point has after(its X, its number) true; after is false up to some place
    // and true from there on. keys as for insert.
    template <class After>
    size_t First(const double* keys, After after) const {
        // A point measured after the others most often goes last: that answer is had without the search.
        if (lasts_.empty() || !after(lasts_.back().Key, lasts_.back().Point)) return size_;
        // The blocks by their last points, which lie side by side: the search reads no block and no
        // point's X before it has its block.
        size_t lo = 0, hi = lasts_.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (after(lasts_[mid].Key, lasts_[mid].Point))
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo == lasts_.size()) return size_;
        const std::vector<int>& b = blocks_[lo];
        size_t a = 0, z = b.size();
        while (a < z) {
            const size_t mid = (a + z) / 2;
            if (after(keys[b[mid]], b[mid]))
                z = mid;
            else
                a = mid + 1;
        }
        return StartOf(lo) + a;
    }
    template <class F>
    void ForEach(F f) const {
        for (const std::vector<int>& b : blocks_)
            for (int k : b) f(k);
    }
    // Calls f(points, count) for each block of the points from the first place on.
    template <class F>
    void ForEachBlock(F f) const {
        for (const std::vector<int>& b : blocks_) f(b.data(), b.size());
    }
    // The series holds the points in this order.
    bool InOrder = false;
    // Read newest first: index 0 is the point of the greatest X.
    int64_t Count() const override { return int64_t(size_); }
    int64_t Stored(int64_t index) const override {
        const size_t place = size_ - 1 - size_t(index);
        return InOrder ? int64_t(place) : at(place);
    }

private:
    static constexpr size_t kBlock = 512;
    struct tLast {
        double Key;  // the point's X
        int Point;
    };
    std::vector<std::vector<int>> blocks_;
    std::vector<tLast> lasts_;  // each block's last point
    // The blocks' sizes summed as a binary indexed tree (from 1: entry i sums the blocks from
    // i - (i & -i) up to i - 1), so that a point in or out changes a few sums rather than the places of
    // all the blocks after it.
    std::vector<uint32_t> sums_;
    size_t size_ = 0;
    void Rebuild();  // the sums read again after blocks came or went
    void Add(size_t b, int delta);
    size_t StartOf(size_t b) const;  // the place of block b's first point
    // The block of the point at place (below size()), with the point's offset in it.
    size_t BlockOf(size_t place, size_t& offset) const;
    void TakeLast(size_t b, const double* keys);
};
