#include "tEqualPoints.h"

#include <algorithm>
#include <climits>
#include <cmath>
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

int64_t tEqualPoints::CellOf(double v) {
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
    used_ = 0;
    raises_ = 0;
}

// The neighbouring cells that values within kNear may lie in: the one beside the slice's half the
// value lies in (both, where rounding could put it on either side of the middle).
int tEqualPoints::Sides(double v, int64_t at, int64_t (&out)[2]) {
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

// Sorts by key, keeping the order of equal keys, sixteen bits at a time from the lowest; a digit that
// every key shares is passed over.
void tEqualPoints::SortByKey(int bits) {
    std::vector<tKeyed>& items = order_;
    std::vector<tKeyed>& other = spare_;
    other.resize(items.size());
    std::vector<uint32_t> count(65536);
    for (int shift = 0; shift < bits; shift += 16) {
        std::fill(count.begin(), count.end(), 0u);
        for (const tKeyed& k : items) ++count[(k.Key >> shift) & 0xFFFF];
        if (count[(items.front().Key >> shift) & 0xFFFF] == items.size()) continue;
        uint32_t at = 0;
        for (uint32_t& c : count) {
            const uint32_t n = c;
            c = at;
            at += n;
        }
        for (const tKeyed& k : items) other[count[(k.Key >> shift) & 0xFFFF]++] = k;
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
    std::vector<tKeyed>& order = order_;
    order.clear();
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (size_t i = 0; i < points.size(); ++i) {
        const tPoint& p = points[i];
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
        const tCell c = CellOf(p.X, p.Y);
        minX = std::min(minX, c.X), maxX = std::max(maxX, c.X);
        minY = std::min(minY, c.Y), maxY = std::max(maxY, c.Y);
        order.push_back({0, p.X, p.Y, uint32_t(i), p.Rank});
    }
    if (order.empty()) return;
    // The cells numbered from the least, the columns' numbers above the rows'; where they do not fit in
    // 64 bits, sorted by comparing.
    const uint64_t spanX = uint64_t(maxX) - uint64_t(minX), spanY = uint64_t(maxY) - uint64_t(minY);
    const int bitsY = BitsOfSpan(spanY), bitsX = BitsOfSpan(spanX);
    const bool keyed = bitsX + bitsY <= 64;
    if (keyed) {
        for (tKeyed& k : order) {
            const tCell c = CellOf(k.X, k.Y);
            k.Key = ((uint64_t(c.X) - uint64_t(minX)) << bitsY) | (uint64_t(c.Y) - uint64_t(minY));
        }
        SortByKey(bitsX + bitsY);
    } else {
        std::stable_sort(order.begin(), order.end(), [&](const tKeyed& a, const tKeyed& b) {
            const tCell ca = CellOf(a.X, a.Y), cb = CellOf(b.X, b.Y);
            return ca.X != cb.X ? ca.X < cb.X : ca.Y < cb.Y;
        });
    }
    auto sameCell = [&](const tKeyed& a, const tKeyed& b) {
        if (keyed) return a.Key == b.Key;
        return CellOf(a.X, a.Y) == CellOf(b.X, b.Y);
    };
    // The values, cell by cell: within a cell, the points of one value (X and Y equal) together, the
    // first taken first; the value's own point is its first taken.
    std::vector<uint32_t>& ownPoint = ownPoint_;  // of each value: its place among the points given
    std::vector<size_t>& cellStart = cellStart_;  // each cell's first value, and the end of the last cell's
    std::vector<uint32_t>& ownRank = ownRank_;
    ownPoint.clear();
    ownRank.clear();
    cellStart.assign(1, 0);
    for (size_t a = 0; a < order.size();) {
        // (a value's own point is read from the list given, where the points lie all over: each is
        // asked for from memory some cells ahead)
        if (a + 64 < order.size()) __builtin_prefetch(&points[order[a + 64].Point]);
        size_t b = a + 1;
        bool one = true;  // all the cell's points of one value
        while (b < order.size() && sameCell(order[b], order[a])) {
            one = one && order[b].X == order[a].X && order[b].Y == order[a].Y;
            ++b;
        }
        if (!one)
            std::sort(order.begin() + ptrdiff_t(a), order.begin() + ptrdiff_t(b),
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
            const tPoint& p = points[order[own].Point];
            values_.push_back({p.X, p.Y, cell, p.Stored, p.Stored, p.Tag, p.Tag, -1});
            ownPoint.push_back(order[own].Point);
            ownRank.push_back(p.Rank);
            for (; k < e; ++k) {
                values[order[k].Point] = int(values_.size() - 1);
                order[k].Key = values_.size() - 1;  // (the cell's key is not needed again)
            }
        }
        cellStart.push_back(values_.size());
        a = b;
    }
    const size_t cellCount = cellStart.size() - 1;
    // Each value's last point: the own point taken first of the values within 1e-6 of it, looked for in
    // the cells Take looks in. The cells are in order, so each column's neighbours are found by walking
    // on from where the last cell's were.
    size_t from[3] = {0, 0, 0};  // the walks of the columns x - 1, x and x + 1
    auto below = [](const tCell& a, const tCell& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; };
    for (size_t c = 0; c < cellCount; ++c) {
        const tCell cell = values_[cellStart[c]].Cell;
        for (size_t v = cellStart[c]; v < cellStart[c + 1]; ++v) {
            tValue& value = values_[v];
            int64_t xs[2], ys[2];
            const int nx = Sides(value.X, cell.X, xs), ny = Sides(value.Y, cell.Y, ys);
            uint32_t best = ownPoint[v], bestRank = ownRank[v];
            auto look = [&](size_t cellIndex) {
                for (size_t w = cellStart[cellIndex]; w < cellStart[cellIndex + 1]; ++w)
                    if (ownRank[w] < bestRank && Within(values_[w].X, value.X) &&
                        Within(values_[w].Y, value.Y))
                        best = ownPoint[w], bestRank = ownRank[w];
            };
            // The cells of one column beside (or of) this one: its own row and the rows beside it. The
            // walk of each column stays at the first cell not below the row under this cell's, where the
            // next cell's walk starts.
            auto column = [&](int side, int64_t x, bool own) {
                size_t& at = from[side];
                const tCell base{x, cell.Y - 1};
                while (at < cellCount && below(values_[cellStart[at]].Cell, base)) ++at;
                int64_t rows[3];
                int count = 0;
                if (!own) rows[count++] = cell.Y;
                for (int k = 0; k < ny; ++k) rows[count++] = ys[k];
                std::sort(rows, rows + count);
                size_t i = at;
                for (int k = 0; k < count; ++k) {
                    const tCell want{x, rows[k]};
                    while (i < cellCount && below(values_[cellStart[i]].Cell, want)) ++i;
                    if (i < cellCount && values_[cellStart[i]].Cell == want) look(i);
                }
                if (own) look(c);
            };
            column(1, cell.X, true);
            for (int k = 0; k < nx; ++k) column(xs[k] < cell.X ? 0 : 2, xs[k], false);
            if (best != ownPoint[v]) {
                const tPoint& p = points[best];
                value.Last = p.Stored;
                value.LastTag = p.Tag;
            }
        }
    }
    for (const tKeyed& k : order) tags[k.Point] = values_[size_t(k.Key)].LastTag;
    // The cells' first values in the slots, each cell's values chained.
    size_t slotCount = 1024;
    while ((cellCount + 1) * 2 > slotCount) slotCount *= 2;
    slots_.assign(slotCount, -1);
    const size_t mask = slotCount - 1;
    for (size_t c = 0; c < cellCount; ++c) {
        for (size_t v = cellStart[c]; v + 1 < cellStart[c + 1]; ++v) values_[v].Next = int(v + 1);
        // (the slots lie all over their list: each is asked for from memory some cells ahead)
        if (c + 32 < cellCount)
            __builtin_prefetch(&slots_[size_t(Hash(values_[cellStart[c + 32]].Cell)) & mask]);
        size_t s = size_t(Hash(values_[cellStart[c]].Cell)) & mask;
        while (slots_[s] >= 0) s = (s + 1) & mask;
        slots_[s] = int(cellStart[c]);
    }
    used_ = cellCount;
}
