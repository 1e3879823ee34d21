#pragma once
// The points of one data series: X and Y in chunks (no copying as the series grows, 16 bytes per
// point plus the last chunk's room), with a min/max summary of Y per block of points on a few levels
// (like a mipmap), so the extent of Y over any index range costs O(log n), not O(n).
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class PointStore {
public:
    PointStore() = default;
    PointStore(const PointStore&) = delete;
    PointStore& operator=(const PointStore&) = delete;

    int64_t Count() const { return count_; }
    double X(int64_t i) const { return chunks_[i >> kChunkBits].x[i & kChunkMask]; }
    double Y(int64_t i) const { return chunks_[i >> kChunkBits].y[i & kChunkMask]; }

    void Append(double x, double y);  // amortised O(1)
    void Replace(int64_t i, double x, double y);
    void Delete(int64_t i);
    void Clear();  // keeps the buffers for the points that come next
    void Reserve(int64_t points);

    // True while every X is not less than the one before it (time plots); it comes back once the
    // points where X steps back are replaced or deleted.
    bool XGrows() const { return back_steps_ == 0; }
    // Number of points whose X is less than the one before.
    int64_t XBackSteps() const { return back_steps_; }
    // The indices where X steps back, in order (each starts a run of growing X), while there are at
    // most kMaxListedBackSteps of them; false when there are more.
    bool XBackStepIndices(std::vector<int64_t>& out) const;
    static constexpr int64_t kMaxListedBackSteps = 4096;
    // First index whose X is not less than x (XGrows only).
    int64_t LowerBoundX(double x) const;
    // The same within [lo, hi), where X grows.
    int64_t LowerBoundX(double x, int64_t lo, int64_t hi) const;
    // First index whose X is greater than x (XGrows only).
    int64_t UpperBoundX(double x) const;
    // The same within [lo, hi), guessing from the X values at the ends first: evenly sampled lines
    // (the usual time plots) find it in a step or two.
    int64_t UpperBoundX(double x, int64_t lo, int64_t hi) const;
    // Extent of Y over [from, to); false when the range holds no number.
    bool YRange(int64_t from, int64_t to, double& min, double& max) const;
    // The first indices of the least and of the greatest Y in [from, to), in O(log n) as YRange; false
    // when the range holds no number.
    bool YExtremes(int64_t from, int64_t to, int64_t& iMin, int64_t& iMax) const;
    // The same with the least and greatest Y, their indices found only to within `within` points:
    // each is the first index of a run of at most that many points (a summary entry) that holds the
    // first least (greatest) Y, and iMin < iMax exactly when the first least Y comes before the first
    // greatest. The descent into the summaries stops there, which saves most of its memory reads in
    // a long range.
    bool YExtremes(int64_t from, int64_t to, int64_t& iMin, int64_t& iMax, double& min, double& max,
                   int64_t within) const;
    bool XRange(double& min, double& max) const;
    // Asks the processor to fetch what a look-up of the range boundary at point i reads (its X and
    // Y and the summary entries over it), so that a walk over the points in order, knowing roughly
    // where it will look next, does not wait on memory there.
    void Prefetch(int64_t i) const;

    // Calls f(x, y) for every point in order (a full pass without the index arithmetic of X and Y).
    template <class F>
    void ForEachPoint(F&& f) const {
        ForEachPoint(0, f);
    }
    // The same from the point at index `from` on.
    template <class F>
    void ForEachPoint(int64_t from, F&& f) const {
        for (size_t c = size_t(std::max<int64_t>(0, from) >> kChunkBits); c < chunks_.size(); ++c) {
            const double *x = chunks_[c].x.data(), *y = chunks_[c].y.data();
            const size_t first = int64_t(c << kChunkBits) < from ? size_t(from & kChunkMask) : 0;
            for (size_t k = first, m = chunks_[c].x.size(); k < m; ++k) f(x[k], y[k]);
        }
    }

    // Calls f(x, y, first, count) for every run of points that lie side by side in memory, in order:
    // x[k] and y[k] are the point at index first + k (a pass a loop can go through as arrays).
    template <class F>
    void ForEachRun(F&& f) const {
        for (size_t c = 0; c < chunks_.size(); ++c)
            f(chunks_[c].x.data(), chunks_[c].y.data(), int64_t(c << kChunkBits), chunks_[c].x.size());
    }

    // Bytes held for points and summaries (the benchmark reports it).
    size_t MemoryBytes() const;

    static constexpr int kBlockBits = 4;  // 16 points per first-level summary entry
    static constexpr int kFanBits = 3;    // 8 entries per entry of the next level

private:
    static constexpr int kChunkBits = 14;
    static constexpr int64_t kChunkSize = int64_t(1) << kChunkBits;
    static constexpr int64_t kChunkMask = kChunkSize - 1;
    struct Chunk {
        std::vector<double> x, y;
    };
    struct MinMax {
        double min, max;
    };
    void Summarise(int64_t fromPoint);
    void AddLevel();  // a summary level on top, reusing a spare one  // rebuild the summaries from a point on
    void AddToSummaries(int64_t lastPoint);
    void ScanRaw(int64_t from, int64_t to, double& min, double& max) const;
    // First index in [from, to) whose Y is v, found through the summaries of the least (or the
    // greatest) Y; -1 when there is none. With within > 1 it may stop at the first summary entry of at
    // most within points that holds v, giving its first index and its length in run (else 1).
    int64_t FirstY(int64_t from, int64_t to, double v, bool least, int64_t within, int64_t& run) const;
    bool StepsBack(int64_t i) const { return i > 0 && i < count_ && X(i) < X(i - 1); }
    void CountBackStep(int64_t i, int sign);  // adds (+1) or removes (-1) the step at i, if it is one

    std::vector<Chunk> chunks_;
    int64_t count_ = 0;
    std::vector<std::vector<MinMax>> levels_;
    // emptied buffers kept by Clear for the points and summaries that come next
    std::vector<Chunk> spare_chunks_;
    std::vector<std::vector<MinMax>> spare_levels_;
    int64_t back_steps_ = 0;
    // sorted; rebuilt by a scan when it was given up for too many steps and they got few again
    mutable std::vector<int64_t> back_step_list_;
    mutable bool back_step_list_valid_ = true;
    mutable bool x_range_valid_ = true;
    mutable double x_min_ = 0, x_max_ = 0;
};
