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
        if (head < 0 || CellOf(values_[size_t(head)]) == c) return s;
    }
}

void tEqualPoints::Grow() {
    std::vector<int> old(slots_.empty() ? 1024 : slots_.size() * 2, -1);
    old.swap(slots_);
    for (const int head : old)
        if (head >= 0) slots_[Slot(CellOf(values_[size_t(head)]))] = head;
}

void tEqualPoints::Clear() {
    values_.clear();
    chained_ = true;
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
    values_.push_back({x, y, stored, last, tag, lastTag, slots_[slot]});
    slots_[slot] = index;
    return index;
}

namespace {

int BitsOfSpan(uint64_t v) {
    int bits = 0;
    while (bits < 64 && (v >> bits) != 0) ++bits;
    return bits;
}

// The points in the order of the keys' places (key & place), one after another.
template <class Keyed, class Point>
void Gather(const std::vector<Point>& points, const std::vector<uint64_t>& keys, uint64_t place,
            std::vector<Keyed>& order) {
    const size_t count = keys.size();
    order.resize(count);
    // (the points lie all over their list: each is asked for from memory some points ahead)
    for (size_t k = 0; k < count; ++k) {
        if (k + 16 < count) __builtin_prefetch(&points[keys[k + 16] & place]);
        const uint32_t i = uint32_t(keys[k] & place);
        const Point& p = points[i];
        order[k] = {p.X, p.Y, p.Stored, i, p.Rank, p.Tag, -1};
    }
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
    // (each finite point's value and tag are set once found)
    values.resize(points.size());
    tags.resize(points.size());
    if (TakeSwept(points, values, tags)) return;
    // The finite points by their cells, in the order given within a cell. The working lists are kept
    // from one call to the next: fresh memory costs a fault per page.
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    size_t finite = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const tPoint& p = points[i];
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
            values[i] = tags[i] = -1;
            continue;
        }
        const tCell c = CellOf(p.X, p.Y);
        minX = std::min(minX, c.X), maxX = std::max(maxX, c.X);
        minY = std::min(minY, c.Y), maxY = std::max(maxY, c.Y);
        ++finite;
    }
    if (finite == 0) return;
    // The cells numbered from the least, the columns' numbers above the rows', and the point's place
    // below them: where that fits in 64 bits, the numbers are sorted and each point's cell read back from
    // its number; otherwise the points are sorted by comparing their cells.
    const uint64_t spanX = uint64_t(maxX) - uint64_t(minX), spanY = uint64_t(maxY) - uint64_t(minY);
    const int bitsY = BitsOfSpan(spanY), bitsX = BitsOfSpan(spanX), bitsN = BitsOfSpan(points.size() - 1);
    std::vector<uint64_t>& keys = keys_;
    keys.clear();
    if (bitsX + bitsY + bitsN <= 64) {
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
        Gather(points, keys, place, order_);
        // A cell is read back from its number; the walks compare numbers, one step at a time where
        // a step or two is all a cell takes mostly (a step past the end is held by the key after the
        // last, whose number none passes).
        struct tNumbered {
            const uint64_t* Keys;
            int RowAt, ColumnAt;  // (RowAt < 64)
            uint64_t Row, Last;   // a row's bits; the greatest number a walk goes to
            int64_t MinX, MaxX, MinY;
            uint64_t Number(size_t k) const { return Keys[k] >> RowAt; }
            tCell Cell(size_t k) const {
                const uint64_t column = ColumnAt == 64 ? 0 : Keys[k] >> ColumnAt;
                return {int64_t(uint64_t(MinX) + column), int64_t(uint64_t(MinY) + (Number(k) & Row))};
            }
            bool Same(size_t a, size_t b) const { return Number(a) == Number(b); }
            size_t Walk(size_t at, tCell to) const {
                uint64_t target = 0;
                if (to.X > MaxX) {
                    target = Last;
                } else if (to.X >= MinX) {
                    const uint64_t row = to.Y < MinY ? 0 : uint64_t(to.Y) - uint64_t(MinY);
                    const uint64_t column = uint64_t(to.X) - uint64_t(MinX);  // (0 where rows take 64 bits)
                    target =
                        std::min(Last, (ColumnAt - RowAt == 64 ? 0 : column << (ColumnAt - RowAt)) | row);
                }
                at += size_t(Number(at) < target);
                at += size_t(Number(at) < target);
                while (Number(at) < target) ++at;
                return at;
            }
        };
        keys.push_back(~uint64_t(0));
        const int rowAt = bitsN, columnAt = bitsN + bitsY;
        TakeSorted(tNumbered{keys.data(), rowAt, columnAt,
                             bitsY == 64 ? ~uint64_t(0) : (uint64_t(1) << bitsY) - 1, ~uint64_t(0) >> rowAt,
                             minX, maxX, minY});
        keys.pop_back();
    } else {
        for (size_t i = 0; i < points.size(); ++i)
            if (std::isfinite(points[i].X) && std::isfinite(points[i].Y)) keys.push_back(i);
        std::stable_sort(keys.begin(), keys.end(), [&points](uint64_t a, uint64_t b) {
            const tCell ca = CellOf(points[a].X, points[a].Y), cb = CellOf(points[b].X, points[b].Y);
            return ca.X != cb.X ? ca.X < cb.X : ca.Y < cb.Y;
        });
        Gather(points, keys, ~uint64_t(0), order_);
        // Each point's cell worked out from its X and Y.
        struct tComputed {
            const std::vector<tKeyed>* Order;
            tCell Cell(size_t k) const { return CellOf((*Order)[k].X, (*Order)[k].Y); }
            bool Same(size_t a, size_t b) const { return Cell(a) == Cell(b); }
            size_t Walk(size_t at, tCell to) const {
                while (at < Order->size() && Below(Cell(at), to)) ++at;
                return at;
            }
        };
        TakeSorted(tComputed{&order_});
    }
    for (const tKeyed& k : order_) {
        values[k.Point] = k.Value;
        tags[k.Point] = k.Tag;
    }
}

template <class Cells>
void tEqualPoints::TakeSorted(const Cells& cells) {
    std::vector<tKeyed>& order = order_;
    const size_t count = order.size();
    crowded_.clear();
    ranks_.clear();
    // The values, cell by cell: within a cell, the points of one value (X and Y equal) together, the
    // first taken first; the value's own point is its first taken. A cell with no cell beside it
    // holding points, and with points of one value, has its own point as its last. Each cell looks for
    // the cells beside it that come after it (the one above it, and those of the column to its right,
    // by a walk going on from where it stood for the cell before) and marks them as having one beside
    // them (its first point's value, -2 until the cell's values are found).
    constexpr int kBeside = -2;
    size_t walk = 0;
    size_t cellCount = 0;
    for (size_t a = 0; a < count;) {
        const tCell cell = cells.Cell(a);
        size_t b = a + 1;
        while (b < count && cells.Same(a, b)) ++b;
        ++cellCount;
        bool besides = order[a].Value == kBeside;
        if (b < count && cell.Y != INT64_MAX && cells.Cell(b) == tCell{cell.X, cell.Y + 1}) {
            besides = true;
            order[b].Value = kBeside;
        }
        if (cell.X != INT64_MAX) {
            const int64_t column = cell.X + 1;
            const int64_t lowRow = cell.Y == INT64_MIN ? cell.Y : cell.Y - 1;
            const int64_t highRow = cell.Y == INT64_MAX ? cell.Y : cell.Y + 1;
            walk = cells.Walk(walk, {column, lowRow});
            for (size_t at = walk; at < count;) {
                const tCell other = cells.Cell(at);
                if (other.X != column || other.Y > highRow) break;
                besides = true;
                order[at].Value = kBeside;
                const size_t first = at;
                while (at < count && cells.Same(first, at)) ++at;
            }
        }
        const tKeyed& first = order[a];
        size_t own = a;
        bool one = true;  // all the cell's points of one value
        for (size_t k = a + 1; k < b; ++k) {
            one = one && order[k].X == first.X && order[k].Y == first.Y;
            if (order[k].Rank < order[own].Rank) own = k;
        }
        const uint32_t firstValue = uint32_t(values_.size());
        if (one) {
            const tKeyed& o = order[own];
            values_.push_back({o.X, o.Y, o.Stored, o.Stored, o.Tag, o.Tag, -1});
            if (besides) ranks_.push_back(o.Rank);
            const int tag = o.Tag;  // without cells beside, its own last point's
            for (size_t k = a; k < b; ++k) {
                order[k].Value = int(firstValue);
                order[k].Tag = tag;
            }
        } else {
            std::sort(order.begin() + std::ptrdiff_t(a), order.begin() + std::ptrdiff_t(b),
                      [](const tKeyed& u, const tKeyed& v) {
                          return u.X != v.X         ? u.X < v.X
                                 : u.Y != v.Y       ? u.Y < v.Y
                                 : u.Rank != v.Rank ? u.Rank < v.Rank
                                                    : u.Point < v.Point;
                      });
            for (size_t k = a; k < b;) {
                // the points of one value: its own point is the first taken
                size_t e = k + 1;
                while (e < b && order[e].X == order[k].X && order[e].Y == order[k].Y) ++e;
                const tKeyed& o = order[k];
                const int index = int(values_.size());
                if (uint32_t(index) > firstValue) values_.back().Next = index;
                values_.push_back({o.X, o.Y, o.Stored, o.Stored, o.Tag, o.Tag, -1});
                ranks_.push_back(o.Rank);
                for (; k < e; ++k) order[k].Value = index;
            }
        }
        if (besides || !one) {
            const uint32_t ranksAt = uint32_t(ranks_.size()) - (uint32_t(values_.size()) - firstValue);
            crowded_.push_back(
                {cell, uint32_t(a), uint32_t(b), firstValue, uint32_t(values_.size()), ranksAt});
        }
        a = b;
    }
    used_ = cellCount;
    slotsLaid_ = false;  // the cells go into the slots when a point is next taken by Take
    // Each crowded value's last point: the own point taken first of the values within 1e-6 of it,
    // looked for in the cells Take looks in. A cell beside a crowded one is crowded too, so the cells
    // beside each crowded one are found by three walks along the crowded ones, one for each column from
    // the one to its left to the one to its right.
    const std::vector<tCrowded>& crowded = crowded_;
    const size_t crowdedCount = crowded.size();
    size_t walks[3] = {0, 0, 0};
    for (size_t c = 0; c < crowdedCount; ++c) {
        const tCrowded& here = crowded[c];
        const tCell cell = here.Cell;
        const int64_t lowRow = cell.Y == INT64_MIN ? cell.Y : cell.Y - 1;
        const int64_t highRow = cell.Y == INT64_MAX ? cell.Y : cell.Y + 1;
        size_t beside[8];
        int besides = 0;
        for (int d = -1; d <= 1; ++d) {
            if ((d < 0 && cell.X == INT64_MIN) || (d > 0 && cell.X == INT64_MAX)) continue;
            const int64_t column = cell.X + d;
            size_t& at = walks[d + 1];
            while (at < crowdedCount && Below(crowded[at].Cell, {column, lowRow})) ++at;
            for (size_t i = at;
                 i < crowdedCount && crowded[i].Cell.X == column && crowded[i].Cell.Y <= highRow; ++i)
                if (i != c) beside[besides++] = i;
        }
        for (uint32_t v = here.FirstValue; v < here.EndValue; ++v) {
            tValue& value = values_[v];
            int64_t xs[2], ys[2];
            const int nx = Sides(value.X, cell.X, xs), ny = Sides(value.Y, cell.Y, ys);
            uint32_t best = v, bestRank = ranks_[here.Ranks + (v - here.FirstValue)];
            auto look = [&](const tCrowded& other) {
                for (uint32_t w = other.FirstValue; w < other.EndValue; ++w) {
                    const uint32_t rank = ranks_[other.Ranks + (w - other.FirstValue)];
                    if (rank < bestRank && Within(values_[w].X, value.X) && Within(values_[w].Y, value.Y))
                        best = w, bestRank = rank;
                }
            };
            look(here);
            // of the cells beside, those Take looks in for this value
            for (int k = 0; k < besides; ++k) {
                const tCell& other = crowded[beside[k]].Cell;
                const bool column =
                    other.X == cell.X || (nx > 0 && xs[0] == other.X) || (nx > 1 && xs[1] == other.X);
                const bool row =
                    other.Y == cell.Y || (ny > 0 && ys[0] == other.Y) || (ny > 1 && ys[1] == other.Y);
                if (column && row) look(crowded[beside[k]]);
            }
            if (best != v) {
                value.Last = values_[best].Own;
                value.LastTag = values_[best].OwnTag;
            }
        }
    }
    for (const tCrowded& here : crowded)
        for (uint32_t k = here.From; k < here.To; ++k) order[k].Tag = values_[size_t(order[k].Value)].LastTag;
}

bool tEqualPoints::TakeRun(const std::vector<tPoint>& points, size_t& at, std::vector<int>& values,
                           std::vector<int>& tags) {
    constexpr size_t kLongRun = 8;  // (the sweep takes a shorter run a point at a time)
    const size_t count = points.size(), first = at;
    const double x = points[first].X;
    auto finite = [](const tPoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); };
    if (first + kLongRun > count || points[first + kLongRun - 1].X != x) return false;
    if (first > 0 && (!finite(points[first - 1]) || Within(points[first - 1].X, x))) return false;
    size_t end = first + 1;
    while (end < count && points[end].Rank == end && finite(points[end]) && points[end].X == x) ++end;
    if (end - first < kLongRun) return false;
    if (end < count && (!finite(points[end]) || Within(points[end].X, x))) return false;
    // The run by Y, the first taken first among equal Y: each value's points follow each other, its
    // own point first, and the points within 1e-6 of its Y lie in a window moving along the run, the
    // first taken of them kept at the front of a list of ever later points (each point's place in the
    // run sorted by Y).
    std::vector<tByY>& run = run_;
    run.clear();
    for (size_t k = first; k < end; ++k) run.push_back({points[k].Y, uint32_t(k)});
    auto before = [](const tByY& a, const tByY& b) { return a.Y != b.Y ? a.Y < b.Y : a.Point < b.Point; };
    if (!std::is_sorted(run.begin(), run.end(), before)) std::sort(run.begin(), run.end(), before);
    std::vector<uint32_t>& firsts = firsts_;
    firsts.clear();
    size_t front = 0, low = 0, high = 0;  // the window from low to high in the run by Y
    for (size_t i = 0; i < run.size();) {
        const double y = run[i].Y;
        size_t j = i + 1;
        while (j < run.size() && run[j].Y == y) ++j;
        while (!Within(run[low].Y, y)) ++low;
        for (; high < run.size() && Within(run[high].Y, y); ++high) {
            while (firsts.size() > front && run[firsts.back()].Point > run[high].Point) firsts.pop_back();
            firsts.push_back(uint32_t(high));
        }
        while (firsts[front] < low) ++front;
        const tPoint& own = points[run[i].Point];
        const tPoint& last = points[run[firsts[front]].Point];
        const int index = int(values_.size());
        values_.push_back({own.X, own.Y, own.Stored, last.Stored, own.Tag, last.Tag, -1});
        for (; i < j; ++i) {
            values[run[i].Point] = index;
            tags[run[i].Point] = last.Tag;
        }
    }
    at = end - 1;
    return true;
}

bool tEqualPoints::TakeSwept(const std::vector<tPoint>& points, std::vector<int>& values,
                             std::vector<int>& tags) {
    const size_t count = points.size();
    auto finite = [](const tPoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); };
    // The points within 1e-6 of a point's X that are taken before it lie just before it: from the
    // first of them on, the first within 1e-6 of its Y is its value's last point, and the first equal
    // to it its value's own point. The points looked at stay a few per point, else the cells are
    // sorted after all.
    size_t budget = 2 * count + 1024;
    size_t from = 0;  // the first point within 1e-6 of the point's X
    double lastX = -HUGE_VAL;
    size_t r = 0;
    for (; r < count; ++r) {
        const tPoint& q = points[r];
        if (q.Rank != r) break;
        if (!finite(q)) {
            values[r] = tags[r] = -1;
            continue;
        }
        if (q.X < lastX) break;
        lastX = q.X;
        if (TakeRun(points, r, values, tags)) continue;
        while (!finite(points[from]) || !Within(points[from].X, q.X)) ++from;
        size_t last = r, own = r, k = from;
        for (bool found = false; k < r; ++k) {
            const tPoint& p = points[k];
            if (!finite(p)) continue;
            if (!found && Within(p.Y, q.Y)) last = k, found = true;
            if (p.X == q.X && p.Y == q.Y) {
                own = k;
                break;
            }
        }
        if (k - from > budget) break;
        budget -= k - from;
        if (own == r) {
            const tPoint& l = points[last];
            values[r] = int(values_.size());
            tags[r] = l.Tag;
            values_.push_back({q.X, q.Y, q.Stored, l.Stored, q.Tag, l.Tag, -1});
        } else {
            values[r] = values[own];
            tags[r] = tags[own];
        }
    }
    if (r < count) {
        Clear();
        return false;
    }
    chained_ = false;
    slotsLaid_ = values_.empty();
    return true;
}

void tEqualPoints::LaySlots() {
    const size_t valueCount = values_.size();
    if (!chained_) {
        // The values in no order of their cells: each goes first in its cell's chain.
        size_t slotCount = 1024;
        while ((valueCount + 1) * 2 > slotCount) slotCount *= 2;
        slots_.assign(slotCount, -1);
        used_ = 0;
        for (size_t v = 0; v < valueCount; ++v) {
            const size_t s = Slot(CellOf(values_[v]));
            if (slots_[s] < 0) ++used_;
            values_[v].Next = slots_[s];
            slots_[s] = int(v);
        }
        chained_ = true;
        slotsLaid_ = true;
        return;
    }
    // The cells' first values in the slots: the values of a cell follow each other from its first.
    size_t slotCount = 1024;
    while ((used_ + 1) * 2 > slotCount) slotCount *= 2;
    slots_.assign(slotCount, -1);
    const size_t mask = slotCount - 1;
    tCell before{};
    for (size_t v = 0; v < valueCount; ++v) {
        // (the slots lie all over their list: each is asked for from memory some values ahead)
        if (v + 32 < valueCount) __builtin_prefetch(&slots_[size_t(Hash(CellOf(values_[v + 32]))) & mask]);
        const tCell cell = CellOf(values_[v]);
        if (v > 0 && cell == before) continue;
        before = cell;
        size_t s = size_t(Hash(cell)) & mask;
        while (slots_[s] >= 0) s = (s + 1) & mask;
        slots_[s] = int(v);
    }
    slotsLaid_ = true;
}
