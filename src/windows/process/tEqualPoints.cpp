#include "tEqualPoints.h"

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

template <class F>
void tEqualPoints::ForNear(double x, double y, tCell cell, F near) {
    auto look = [&](tCell c) {
        for (int v = slots_[Slot(c)]; v >= 0; v = values_[size_t(v)].Next)
            if (Within(values_[size_t(v)].X, x) && Within(values_[size_t(v)].Y, y))
                near(values_[size_t(v)], v);
    };
    // The neighbouring cells that values within kNear may lie in: the one beside the slice's half the
    // value lies in (both, where rounding could put it on either side of the middle).
    auto sides = [](double v, int64_t at, int64_t(&out)[2]) {
        int n = 0;
        if (std::fabs(v) < kSliced) {
            const double f = v * kPerCell - double(at);
            if (f < 0.6) out[n++] = at - 1;
            if (f > 0.4) out[n++] = at + 1;
        }
        return n;
    };
    int64_t xs[2], ys[2];
    const int nx = sides(x, cell.X, xs), ny = sides(y, cell.Y, ys);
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
