#include "tEqualPoints.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr double kNear = 1e-6;                // two coordinates within this are equal
constexpr double kPerCell = 1 / (2 * kNear);  // cells per unit
// Below this magnitude a coordinate's cell is its slice; from it on, doubles lie more than kNear apart.
constexpr double kSliced = 1e12;

bool Within(double a, double b) {
    return std::fabs(a - b) < kNear;
}

}  // namespace

inline int64_t tEqualPoints::CellOf(double v) {
    if (std::fabs(v) < kSliced) {
        const double at = v * kPerCell;
        const int64_t cut = int64_t(at);  // towards zero
        return cut - int64_t(double(cut) > at);
    }
    // The value's own bits: beyond every slice's number (|v| * kPerCell < 5e17 < 2^62).
    int64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

uint64_t tEqualPoints::Hash(tCell c) {
    uint64_t h = uint64_t(c.X) * 0x9E3779B97F4A7C15ull ^ (uint64_t(c.Y) + 0x632BE59BD9B4E019ull);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

size_t tEqualPoints::Slot(tCell c) const {
    const size_t mask = slots_.size() - 1;
    for (size_t s = size_t(Hash(c)) & mask;; s = (s + 1) & mask) {
        const int head = slots_[s];
        if (head < 0 || values_[size_t(head)].Cell == c) return s;
    }
}

void tEqualPoints::Grow() {
    std::vector<int> old(slots_.empty() ? 1024 : slots_.size() * 2, -1);
    old.swap(slots_);
    for (const int head : old)
        if (head >= 0) slots_[Slot(values_[size_t(head)].Cell)] = head;
}

void tEqualPoints::Clear() {
    values_.clear();
    slots_.clear();
    slotsLaid_ = true;
    used_ = 0;
    raises_ = 0;
}

// The neighbouring cells that values within kNear may lie in: the one beside the slice's half the
// value lies in (both, where rounding could put it on either side of the middle).
inline int tEqualPoints::Sides(double v, int64_t at, int64_t (&out)[2]) {
    int n = 0;
    if (std::fabs(v) < kSliced) {
        const double f = v * kPerCell - double(at);
        if (f < 0.6) out[n++] = at - 1;
        if (f > 0.4) out[n++] = at + 1;
    }
    return n;
}

template <class F>
void tEqualPoints::ForNear(double x, double y, tCell cell, F near) {
    auto look = [&](tCell c) {
        for (int v = slots_[Slot(c)]; v >= 0; v = values_[size_t(v)].Next)
            if (Within(values_[size_t(v)].X, x) && Within(values_[size_t(v)].Y, y))
                near(values_[size_t(v)], v);
    };
    int64_t xs[2], ys[2];
    const int nx = Sides(x, cell.X, xs), ny = Sides(y, cell.Y, ys);
    look(cell);
    for (int i = 0; i < nx; ++i) look({xs[i], cell.Y});
    for (int k = 0; k < ny; ++k) look({cell.X, ys[k]});
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < ny; ++k) look({xs[i], ys[k]});
}

int tEqualPoints::Take(double x, double y, int64_t stored, int tag, const tReadAfter* readAfter) {
    if (!std::isfinite(x) || !std::isfinite(y)) return -1;
    if (!slotsLaid_) LaySlots();
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const tCell cell = CellOf(x, y);
    const size_t slot = Slot(cell);
    for (int v = slots_[slot]; v >= 0; v = values_[size_t(v)].Next) {
        tValue& value = values_[size_t(v)];
        if (value.X != x || value.Y != y) continue;
        // A point of a value taken already: where it is read after the value's last one, it is the
        // last of its value, and of the values near it where it is read after theirs.
        if (readAfter && (*readAfter)(stored, value.Own)) {
            value.Own = stored;
            value.OwnTag = tag;
            ForNear(x, y, cell, [&](tValue& near, int) {
                if ((*readAfter)(stored, near.Last)) near.Last = stored, near.LastTag = tag, ++raises_;
            });
        }
        return v;
    }
    // A new value: its last point is the last read of its own and of the values near it, which it
    // follows where it is read after theirs. Taken from the last read back, the values near it were
    // all read after it, and the first taken of them is the last read.
    int64_t last = stored;
    int lastTag = tag, first = -1;
    ForNear(x, y, cell, [&](tValue& near, int index) {
        if (readAfter) {
            if ((*readAfter)(near.Own, last)) last = near.Own, lastTag = near.OwnTag;
            if ((*readAfter)(stored, near.Last)) near.Last = stored, near.LastTag = tag, ++raises_;
        } else if (first < 0 || index < first) {
            first = index;
            last = near.Own;
            lastTag = near.OwnTag;
        }
    });
    const int index = int(values_.size());
    if (slots_[slot] < 0) ++used_;
    values_.push_back({x, y, cell, stored, last, tag, lastTag, slots_[slot]});
    slots_[slot] = index;
    return index;
}

namespace {

int BitsOfSpan(uint64_t v) {
    int bits = 0;
    while (bits < 64 && (v >> bits) != 0) ++bits;
    return bits;
}

}  // namespace

// Sorts the keys by their bits from `low` on, keeping the order of equal keys, eleven bits at a time from
// the lowest: the places a pass writes to stay few enough to be held in the cache. A digit that every
// key shares is passed over.
void tEqualPoints::SortKeys(int low, int bits) {
    constexpr int kDigit = 11;
    constexpr uint64_t kMask = (uint64_t(1) << kDigit) - 1;
    std::vector<uint64_t>& items = keys_;
    std::vector<uint64_t>& other = spareKeys_;
    other.resize(items.size());
    uint32_t count[size_t(1) << kDigit];
    for (int shift = low; shift < low + bits; shift += kDigit) {
        std::fill(std::begin(count), std::end(count), 0u);
        for (const uint64_t k : items) ++count[(k >> shift) & kMask];
        if (count[(items.front() >> shift) & kMask] == items.size()) continue;
        uint32_t at = 0;
        for (uint32_t& c : count) {
            const uint32_t n = c;
            c = at;
            at += n;
        }
        for (const uint64_t k : items) other[count[(k >> shift) & kMask]++] = k;
        items.swap(other);
    }
}

void tEqualPoints::TakeAll(const std::vector<tPoint>& points, std::vector<int>& values,
                           std::vector<int>& tags) {
    Clear();
    values.assign(points.size(), -1);
    tags.assign(points.size(), -1);
    // The finite points by their cells, in the order given within a cell. The working lists are kept
    // from one call to the next: fresh memory costs a fault per page.
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    size_t finite = 0;
    for (const tPoint& p : points) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
        const tCell c = CellOf(p.X, p.Y);
        minX = std::min(minX, c.X), maxX = std::max(maxX, c.X);
        minY = std::min(minY, c.Y), maxY = std::max(maxY, c.Y);
        ++finite;
    }
    if (finite == 0) return;
    std::vector<tKeyed>& order = order_;
    order.resize(finite);
    // The cells numbered from the least, the columns' numbers above the rows', and the point's place
    // below them: where that fits in 64 bits, the numbers are sorted and the points then read in their
    // order; otherwise the points are sorted by comparing their cells. Either way each point's key is
    // the number of its cell among the cells taken.
    const uint64_t spanX = uint64_t(maxX) - uint64_t(minX), spanY = uint64_t(maxY) - uint64_t(minY);
    const int bitsY = BitsOfSpan(spanY), bitsX = BitsOfSpan(spanX), bitsN = BitsOfSpan(points.size() - 1);
    if (bitsX + bitsY + bitsN <= 64) {
        std::vector<uint64_t>& keys = keys_;
        keys.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const tPoint& p = points[i];
            if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
            const tCell c = CellOf(p.X, p.Y);
            const uint64_t cell =
                ((uint64_t(c.X) - uint64_t(minX)) << bitsY) | (uint64_t(c.Y) - uint64_t(minY));
            keys.push_back((cell << bitsN) | i);
        }
        SortKeys(bitsN, bitsX + bitsY);
        const uint64_t place = (uint64_t(1) << bitsN) - 1;
        // (the points lie all over their list: each is asked for from memory some points ahead)
        for (size_t k = 0; k < finite; ++k) {
            if (k + 16 < finite) __builtin_prefetch(&points[keys[k + 16] & place]);
            const uint32_t i = uint32_t(keys[k] & place);
            const tPoint& p = points[i];
            order[k] = {keys[k] >> bitsN, p.X, p.Y, p.Stored, i, p.Rank, p.Tag};
        }
    } else {
        size_t k = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const tPoint& p = points[i];
            if (std::isfinite(p.X) && std::isfinite(p.Y))
                order[k++] = {0, p.X, p.Y, p.Stored, uint32_t(i), p.Rank, p.Tag};
        }
        std::stable_sort(order.begin(), order.end(), [](const tKeyed& a, const tKeyed& b) {
            const tCell ca = CellOf(a.X, a.Y), cb = CellOf(b.X, b.Y);
            return ca.X != cb.X ? ca.X < cb.X : ca.Y < cb.Y;
        });
        uint64_t number = 0;
        for (size_t j = 1; j < finite; ++j) {
            if (!(CellOf(order[j].X, order[j].Y) == CellOf(order[j - 1].X, order[j - 1].Y))) ++number;
            order[j].Key = number;
        }
    }
    // The values, cell by cell: within a cell, the points of one value (X and Y equal) together, the
    // first taken first; the value's own point is its first taken.
    std::vector<uint32_t>& ownRank = ownRank_;    // of each value: its own point's rank
    std::vector<size_t>& cellStart = cellStart_;  // each cell's first value, and the end of the last cell's
    std::vector<tCell>& cells = cells_;           // each cell, in order
    ownRank.clear();
    cells.clear();
    cellStart.assign(1, 0);
    for (size_t a = 0; a < finite;) {
        size_t b = a + 1;
        bool one = true;  // all the cell's points of one value
        while (b < finite && order[b].Key == order[a].Key) {
            one = one && order[b].X == order[a].X && order[b].Y == order[a].Y;
            ++b;
        }
        if (!one)
            std::sort(order.begin() + std::ptrdiff_t(a), order.begin() + std::ptrdiff_t(b),
                      [](const tKeyed& u, const tKeyed& v) {
                          return u.X != v.X ? u.X < v.X : u.Y != v.Y ? u.Y < v.Y : u.Rank < v.Rank;
                      });
        const tCell cell = CellOf(order[a].X, order[a].Y);
        for (size_t k = a; k < b;) {
            // the points of one value: its own point is the first taken
            size_t e = k + 1, own = k;
            while (e < b && order[e].X == order[k].X && order[e].Y == order[k].Y) {
                if (order[e].Rank < order[own].Rank) own = e;
                ++e;
            }
            const tKeyed& o = order[own];
            values_.push_back({o.X, o.Y, cell, o.Stored, o.Stored, o.Tag, o.Tag, -1});
            ownRank.push_back(o.Rank);
            for (; k < e; ++k) order[k].Key = values_.size() - 1;  // (the cell's number is not needed again)
        }
        cellStart.push_back(values_.size());
        cells.push_back(cell);
        a = b;
    }
    const size_t cellCount = cells.size();
    // Each value's last point: the own point taken first of the values within 1e-6 of it, looked for in
    // the cells Take looks in. The cells are in order, so the cells beside each one are found by three
    // walks, one for each column from the one to its left to the one to its right, each going on from
    // where it stood for the cell before.
    auto below = [](const tCell& a, const tCell& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; };
    size_t walk[3] = {0, 0, 0};
    for (size_t c = 0; c < cellCount; ++c) {
        const tCell cell = cells[c];
        const int64_t lowRow = cell.Y == INT64_MIN ? cell.Y : cell.Y - 1;
        const int64_t highRow = cell.Y == INT64_MAX ? cell.Y : cell.Y + 1;
        size_t beside[8];
        int besides = 0;
        for (int d = -1; d <= 1; ++d) {
            if ((d < 0 && cell.X == INT64_MIN) || (d > 0 && cell.X == INT64_MAX)) continue;
            const int64_t column = cell.X + d;
            size_t& at = walk[d + 1];
            while (at < cellCount && below(cells[at], {column, lowRow})) ++at;
            for (size_t i = at; i < cellCount && cells[i].X == column && cells[i].Y <= highRow; ++i)
                if (i != c) beside[besides++] = i;
        }
        if (besides == 0 && cellStart[c + 1] - cellStart[c] == 1) continue;  // its own last point
        for (size_t v = cellStart[c]; v < cellStart[c + 1]; ++v) {
            tValue& value = values_[v];
            int64_t xs[2], ys[2];
            const int nx = Sides(value.X, cell.X, xs), ny = Sides(value.Y, cell.Y, ys);
            size_t best = v;
            uint32_t bestRank = ownRank[v];
            auto look = [&](size_t cellIndex) {
                for (size_t w = cellStart[cellIndex]; w < cellStart[cellIndex + 1]; ++w)
                    if (ownRank[w] < bestRank && Within(values_[w].X, value.X) &&
                        Within(values_[w].Y, value.Y))
                        best = w, bestRank = ownRank[w];
            };
            look(c);
            // of the cells beside, those Take looks in for this value
            for (int k = 0; k < besides; ++k) {
                const tCell& other = cells[beside[k]];
                const bool column =
                    other.X == cell.X || (nx > 0 && xs[0] == other.X) || (nx > 1 && xs[1] == other.X);
                const bool row =
                    other.Y == cell.Y || (ny > 0 && ys[0] == other.Y) || (ny > 1 && ys[1] == other.Y);
                if (column && row) look(beside[k]);
            }
            if (best != v) {
                value.Last = values_[best].Own;
                value.LastTag = values_[best].OwnTag;
            }
        }
    }
    for (const tKeyed& k : order) {
        values[k.Point] = int(k.Key);
        tags[k.Point] = values_[size_t(k.Key)].LastTag;
    }
    // Each cell's values chained; the cells go into the slots when a point is next taken by Take.
    for (size_t c = 0; c < cellCount; ++c)
        for (size_t v = cellStart[c]; v + 1 < cellStart[c + 1]; ++v) values_[v].Next = int(v + 1);
    slotsLaid_ = false;
    used_ = cellCount;
}

void tEqualPoints::LaySlots() {
    // The cells' first values in the slots: the values of a cell follow each other from its first.
    const size_t cellCount = cells_.size();
    size_t slotCount = 1024;
    while ((cellCount + 1) * 2 > slotCount) slotCount *= 2;
    slots_.assign(slotCount, -1);
    const size_t mask = slotCount - 1;
    for (size_t c = 0; c < cellCount; ++c) {
        // (the slots lie all over their list: each is asked for from memory some cells ahead)
        if (c + 32 < cellCount) __builtin_prefetch(&slots_[size_t(Hash(cells_[c + 32])) & mask]);
        size_t s = size_t(Hash(cells_[c])) & mask;
        while (slots_[s] >= 0) s = (s + 1) & mask;
        slots_[s] = int(cellStart_[c]);
    }
    slotsLaid_ = true;
}
