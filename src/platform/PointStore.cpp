#include "PointStore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

// The coarsest summary entry that starts at point i and ends by to: from the entry of span points at
// level, up while the next level's entry starts at i and fits, down while this one does not fit.
// Spans are powers of two, so positions are found by shifts and masks, not divisions.
template <typename Levels>
void CoarsestEntry(const Levels& levels, int64_t i, int64_t to, size_t& level, int64_t& span) {
    constexpr int fan = PointStore::kFanBits;
    int shift = std::countr_zero(uint64_t(span));
    while (level + 1 < levels.size()) {
        const int up = shift + fan;
        const int64_t upSpan = int64_t(1) << up;
        if ((i & (upSpan - 1)) != 0 || to - i < upSpan || int64_t(levels[level + 1].size()) <= (i >> up)) break;
        ++level;
        shift = up;
    }
    while ((int64_t(1) << shift) > to - i) {
        --level;
        shift -= fan;
    }
    span = int64_t(1) << shift;
}

// The entry of span points (a power of two) that holds point i.
inline int64_t EntryOf(int64_t i, int64_t span) {
    return i >> std::countr_zero(uint64_t(span));
}
}  // namespace

void PointStore::Append(double x, double y) {
    if (count_ == static_cast<int64_t>(chunks_.size()) * kChunkSize) {
        if (spare_chunks_.empty()) {
            chunks_.emplace_back();
        } else {
            chunks_.push_back(std::move(spare_chunks_.back()));
            spare_chunks_.pop_back();
        }
        // the first chunk grows as a small series needs; the following ones take their full room once
        if (chunks_.size() > 1) {
            chunks_.back().x.reserve(kChunkSize);
            chunks_.back().y.reserve(kChunkSize);
        }
    }
    Chunk& c = chunks_.back();
    c.x.push_back(x);
    c.y.push_back(y);
    const bool stepsBack = count_ > 0 && x < X(count_ - 1);
    if (x_range_valid_ && !std::isnan(x)) {
        if (count_ == 0) {
            x_min_ = x_max_ = x;
        } else {
            x_min_ = std::min(x_min_, x);
            x_max_ = std::max(x_max_, x);
        }
    }
    ++count_;
    if (stepsBack) CountBackStep(count_ - 1, +1);
    AddToSummaries(count_ - 1);
}

void PointStore::CountBackStep(int64_t i, int sign) {
    if (!StepsBack(i)) return;
    back_steps_ += sign;
    if (!back_step_list_valid_) return;
    if (back_steps_ > kMaxListedBackSteps) {
        back_step_list_valid_ = false;
        std::vector<int64_t>().swap(back_step_list_);
        return;
    }
    auto at = std::lower_bound(back_step_list_.begin(), back_step_list_.end(), i);
    if (sign > 0)
        back_step_list_.insert(at, i);
    else if (at != back_step_list_.end() && *at == i)
        back_step_list_.erase(at);
}

bool PointStore::XBackStepIndices(std::vector<int64_t>& out) const {
    if (back_steps_ > kMaxListedBackSteps) return false;
    if (!back_step_list_valid_) {
        back_step_list_.clear();
        for (int64_t i = 1; i < count_; ++i)
            if (StepsBack(i)) back_step_list_.push_back(i);
        back_step_list_valid_ = true;
    }
    out = back_step_list_;
    return true;
}

// A completed block folds into the level above; so an append costs O(1) amortised.
void PointStore::AddToSummaries(int64_t lastPoint) {
    int64_t done = lastPoint + 1;
    if (done % (int64_t(1) << kBlockBits) != 0) return;
    const int64_t first = done - (int64_t(1) << kBlockBits);
    MinMax m{kInf, -kInf};
    ScanRaw(first, done, m.min, m.max);
    if (levels_.empty()) AddLevel();
    levels_[0].push_back(m);
    for (size_t L = 0; L < levels_.size(); ++L) {
        const auto& level = levels_[L];
        if (level.size() % (size_t(1) << kFanBits) != 0) break;
        MinMax up{kInf, -kInf};
        for (size_t i = level.size() - (size_t(1) << kFanBits); i < level.size(); ++i) {
            up.min = std::min(up.min, level[i].min);
            up.max = std::max(up.max, level[i].max);
        }
        if (L + 1 == levels_.size()) AddLevel();
        levels_[L + 1].push_back(up);
    }
}

void PointStore::ScanRaw(int64_t from, int64_t to, double& min, double& max) const {
    for (int64_t i = from; i < to; ++i) {
        const double y = Y(i);
        if (y < min) min = y;
        if (y > max) max = y;
    }
}

void PointStore::Summarise(int64_t fromPoint) {
    int64_t entries = fromPoint >> kBlockBits;
    for (auto& level : levels_) {
        level.resize(std::min<size_t>(level.size(), entries));
        entries >>= kFanBits;
    }
    while (!levels_.empty() && levels_.back().empty()) levels_.pop_back();
    // re-add every completed block from the first one touched
    const int64_t start = (fromPoint >> kBlockBits) << kBlockBits;
    for (int64_t p = start + (int64_t(1) << kBlockBits) - 1; p < count_; p += int64_t(1) << kBlockBits) {
        // AddToSummaries only appends, so drop the level entries it would otherwise duplicate
        AddToSummaries(p);
    }
}

void PointStore::Replace(int64_t i, double x, double y) {
    if (i < 0 || i >= count_) return;
    const double oldX = X(i);
    // the steps on both sides of the point are counted again with the new X
    CountBackStep(i, -1);
    CountBackStep(i + 1, -1);
    chunks_[i >> kChunkBits].x[i & kChunkMask] = x;
    chunks_[i >> kChunkBits].y[i & kChunkMask] = y;
    CountBackStep(i, +1);
    CountBackStep(i + 1, +1);
    if (x != oldX) x_range_valid_ = false;
    // only the summary entries above this point change
    int64_t entry = i >> kBlockBits;
    int64_t span = int64_t(1) << kBlockBits;
    for (size_t L = 0; L < levels_.size(); ++L) {
        if (entry >= static_cast<int64_t>(levels_[L].size())) break;
        MinMax m{kInf, -kInf};
        if (L == 0) {
            ScanRaw(entry * span, entry * span + span, m.min, m.max);
        } else {
            const auto& below = levels_[L - 1];
            for (int64_t k = entry << kFanBits; k < ((entry + 1) << kFanBits); ++k) {
                m.min = std::min(m.min, below[k].min);
                m.max = std::max(m.max, below[k].max);
            }
        }
        levels_[L][entry] = m;
        entry >>= kFanBits;
    }
}

void PointStore::Delete(int64_t i) {
    if (i < 0 || i >= count_) return;
    CountBackStep(i, -1);
    CountBackStep(i + 1, -1);
    for (int64_t k = i; k + 1 < count_; ++k) {
        chunks_[k >> kChunkBits].x[k & kChunkMask] = X(k + 1);
        chunks_[k >> kChunkBits].y[k & kChunkMask] = Y(k + 1);
    }
    chunks_.back().x.pop_back();
    chunks_.back().y.pop_back();
    if (chunks_.back().x.empty()) chunks_.pop_back();
    --count_;
    x_range_valid_ = false;
    // the later steps move one place down; the point now at i may step back from the one before
    if (back_step_list_valid_)
        for (auto& k : back_step_list_)
            if (k > i) --k;
    CountBackStep(i, +1);
    Summarise(i);
}

// The buffers stay with the store: filling it again, as the next measurement does, reuses memory the
// process has already touched instead of faulting in fresh pages. They are taken back from the end of
// the spares, so they go there last first: each comes back to the place it had (the first summary
// level's large buffer to the first level, not to the top one while the first grows anew), and a line
// filled again to the length it had holds just what a fresh one holds.
void PointStore::Clear() {
    for (auto c = chunks_.rbegin(); c != chunks_.rend(); ++c) {
        c->x.clear();
        c->y.clear();
        spare_chunks_.push_back(std::move(*c));
    }
    chunks_.clear();
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
        level->clear();
        spare_levels_.push_back(std::move(*level));
    }
    levels_.clear();
    count_ = 0;
    back_steps_ = 0;
    back_step_list_.clear();
    back_step_list_valid_ = true;
    x_range_valid_ = true;
}

void PointStore::AddLevel() {
    if (spare_levels_.empty()) {
        levels_.emplace_back();
    } else {
        levels_.push_back(std::move(spare_levels_.back()));
        spare_levels_.pop_back();
    }
}

void PointStore::Reserve(int64_t points) {
    if (points <= 0) return;
    if (chunks_.empty()) chunks_.emplace_back();
    if (chunks_.size() == 1) {
        const auto room = static_cast<size_t>(std::min(points, kChunkSize));
        chunks_[0].x.reserve(room);
        chunks_[0].y.reserve(room);
    }
}

int64_t PointStore::LowerBoundX(double x) const {
    return LowerBoundX(x, 0, count_);
}

int64_t PointStore::LowerBoundX(double x, int64_t lo, int64_t hi) const {
    lo = std::max<int64_t>(lo, 0);
    hi = std::min(hi, count_);
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (X(mid) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int64_t PointStore::UpperBoundX(double x) const {
    int64_t lo = 0, hi = count_;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (X(mid) <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int64_t PointStore::UpperBoundX(double x, int64_t lo, int64_t hi) const {
    lo = std::max<int64_t>(lo, 0);
    hi = std::min(hi, count_);
    if (lo >= hi) return lo;
    if (X(lo) > x) return lo;
    if (X(hi - 1) <= x) return hi;
    // X(lo) <= x < X(hi - 1): guess by linear interpolation, then widen around the guess
    const double x0 = X(lo), x1 = X(hi - 1);
    int64_t guess = lo + static_cast<int64_t>((x - x0) / (x1 - x0) * double(hi - 1 - lo));
    guess = std::clamp(guess, lo, hi - 1);
    int64_t a, b;  // X(a) <= x < X(b) once bracketed
    if (X(guess) <= x) {
        a = guess;
        int64_t step = 1;
        b = std::min(hi - 1, a + step);
        while (X(b) <= x) {
            a = b;
            step *= 2;
            b = std::min(hi - 1, a + step);
        }
    } else {
        b = guess;
        int64_t step = 1;
        a = std::max(lo, b - step);
        while (X(a) > x) {
            b = a;
            step *= 2;
            a = std::max(lo, b - step);
        }
    }
    while (b - a > 1) {
        const int64_t mid = a + (b - a) / 2;
        if (X(mid) <= x)
            a = mid;
        else
            b = mid;
    }
    return b;
}

bool PointStore::YRange(int64_t from, int64_t to, double& min, double& max) const {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, count_);
    double mn = kInf, mx = -kInf;
    // ragged ends point by point, aligned middle from the coarsest summary that fits
    int64_t span = int64_t(1) << kBlockBits;
    int64_t a = std::min(to, (from + span - 1) / span * span);
    int64_t b = std::max(a, to / span * span);
    ScanRaw(from, a, mn, mx);
    ScanRaw(b, to, mn, mx);
    int64_t ea = a / span, eb = b / span;  // entries of level 0
    for (size_t L = 0; L < levels_.size() && ea < eb; ++L) {
        const auto& level = levels_[L];
        const int64_t fan = int64_t(1) << kFanBits;
        int64_t na = std::min(eb, (ea + fan - 1) / fan * fan);
        int64_t nb = std::max(na, eb / fan * fan);
        if (L + 1 == levels_.size() || na >= nb) {
            na = nb = eb;  // no coarser level helps: take the rest here
        }
        for (int64_t k = ea; k < na; ++k) {
            mn = std::min(mn, level[k].min);
            mx = std::max(mx, level[k].max);
        }
        for (int64_t k = nb; k < eb; ++k) {
            mn = std::min(mn, level[k].min);
            mx = std::max(mx, level[k].max);
        }
        ea = na / fan;
        eb = nb / fan;
    }
    if (mn > mx) return false;
    min = mn;
    max = mx;
    return true;
}

// One walk from left to right over the largest summary entries that fit, keeping the first piece that
// holds the least and the greatest Y; then a descent into each of those two pieces.
bool PointStore::YExtremes(int64_t from, int64_t to, int64_t& iMin, int64_t& iMax) const {
    double min, max;
    return YExtremes(from, to, iMin, iMax, min, max, 1);
}

bool PointStore::YExtremes(int64_t from, int64_t to, int64_t& iMin, int64_t& iMax, double& min, double& max,
                           int64_t within) const {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, count_);
    const int64_t block = int64_t(1) << kBlockBits;
    double mn = kInf, mx = -kInf;
    int64_t minAt = -1, minEnd = -1, maxAt = -1, maxEnd = -1;  // the pieces that hold them
    int64_t i = from;
    size_t level = 0;  // the level of the last entry taken, where the next one is looked for first
    int64_t entry = block;
    while (i < to) {
        int64_t span = 1;
        double lo, hi;
        if ((i & (block - 1)) != 0 || to - i < block || levels_.empty()) {
            lo = hi = Y(i);
            level = 0;
            entry = block;
        } else {
            CoarsestEntry(levels_, i, to, level, entry);
            span = entry;
            const MinMax& m = levels_[level][EntryOf(i, span)];
            lo = m.min;
            hi = m.max;
        }
        if (lo < mn) {
            mn = lo;
            minAt = i;
            minEnd = i + span;
        }
        if (hi > mx) {
            mx = hi;
            maxAt = i;
            maxEnd = i + span;
        }
        i += span;
    }
    if (minAt < 0 || maxAt < 0) return false;
    int64_t minRun = 1, maxRun = 1;
    iMin = FirstY(minAt, minEnd, mn, true, within, minRun);
    iMax = FirstY(maxAt, maxEnd, mx, false, within, maxRun);
    if (iMin < 0 || iMax < 0) return false;
    // runs that overlap do not tell which extreme comes first: then both are found exactly
    if ((minRun > 1 || maxRun > 1) && iMin < iMax + maxRun && iMax < iMin + minRun) {
        iMin = FirstY(minAt, minEnd, mn, true, 1, minRun);
        iMax = FirstY(maxAt, maxEnd, mx, false, 1, maxRun);
    }
    min = mn;
    max = mx;
    return true;
}

int64_t PointStore::FirstY(int64_t from, int64_t to, double v, bool least, int64_t within, int64_t& run) const {
    const int64_t block = int64_t(1) << kBlockBits;
    run = 1;
    auto entry = [&](size_t level, int64_t k) { return least ? levels_[level][k].min : levels_[level][k].max; };
    int64_t i = from;
    while (i < to) {
        if ((i & (block - 1)) != 0 || to - i < block || levels_.empty()) {
            if (Y(i) == v) return i;
            ++i;
            continue;
        }
        // the largest summary entry that starts at i and lies within the range
        size_t level = 0;
        int64_t span = block;
        CoarsestEntry(levels_, i, to, level, span);
        if (entry(level, EntryOf(i, span)) != v) {
            i += span;
            continue;
        }
        // down to the first entry of at most `within` points, or the first block of 16 points, that
        // holds v
        while (level > 0 && span > within) {
            --level;
            span >>= kFanBits;
            int64_t k = EntryOf(i, span);
            for (int64_t last = k + (int64_t(1) << kFanBits) - 1; k < last && entry(level, k) != v;) ++k;
            i = k * span;
        }
        if (span <= within) {
            run = span;
            return i;
        }
        for (int64_t end = i + block; i < end; ++i)
            if (Y(i) == v) return i;
    }
    return -1;
}

void PointStore::Prefetch(int64_t i) const {
    if (i < 0 || i >= count_) return;
    const Chunk& c = chunks_[i >> kChunkBits];
    __builtin_prefetch(c.x.data() + (i & kChunkMask));
    __builtin_prefetch(c.y.data() + (i & kChunkMask));
    int64_t entry = i >> kBlockBits;
    for (const auto& level : levels_) {
        if (entry >= int64_t(level.size())) break;
        __builtin_prefetch(level.data() + entry);
        entry >>= kFanBits;
    }
}

bool PointStore::XRange(double& min, double& max) const {
    if (count_ == 0) return false;
    if (XGrows()) {
        min = X(0);
        max = X(count_ - 1);
        return true;
    }
    if (!x_range_valid_) {
        x_min_ = kInf;
        x_max_ = -kInf;
        for (int64_t i = 0; i < count_; ++i) {
            x_min_ = std::min(x_min_, X(i));
            x_max_ = std::max(x_max_, X(i));
        }
        x_range_valid_ = true;
    }
    if (x_min_ > x_max_) return false;
    min = x_min_;
    max = x_max_;
    return true;
}

size_t PointStore::MemoryBytes() const {
    size_t bytes = 0;
    for (const auto& c : chunks_) bytes += (c.x.capacity() + c.y.capacity()) * sizeof(double);
    for (const auto& l : levels_) bytes += l.capacity() * sizeof(MinMax);
    for (const auto& c : spare_chunks_) bytes += (c.x.capacity() + c.y.capacity()) * sizeof(double);
    for (const auto& l : spare_levels_) bytes += l.capacity() * sizeof(MinMax);
    return bytes;
}
