#pragma once
// The points of a series grouped by their values, each value told the last point read of those equal
// to it: X and Y each within 1e-6 of its own. A chart draws a point with the error bars of the last of
// its equal points as the series reads them. A point costs a look-up in the cells of a grid 2e-6 wide
// and the few values near it, not a walk through the points taken.
#include <cstdint>
#include <functional>
#include <vector>

class tEqualPoints {
public:
    // Whether the point stored at a is read after the one stored at b.
    using tReadAfter = std::function<bool(int64_t a, int64_t b)>;

    // Takes the point stored at `stored`, with the tag it is drawn by; returns the number of its value,
    // -1 for a point that is no finite number (it equals none, not even itself). Without readAfter, the
    // point is read before every point taken so far (the points are taken from the last read back to
    // the first).
    int Take(double x, double y, int64_t stored, int tag, const tReadAfter* readAfter = nullptr);
    // A point to take, with its place among the points taken together: 0 for the last read, and on
    // from there to the first read.
    struct tPoint {
        double X, Y;
        int64_t Stored;
        int Tag;
        uint32_t Rank;
    };
    // Clears, then takes the points as Take would take them one after another by their ranks from 0 on
    // (from the last read back to the first), without readAfter; writes each point's value into values
    // (as Take returns it) and its tag into tags (as Tag gives it). Points given by their ranks with X
    // ascending (a chart sorted by X) are grouped in one sweep along them while few points share an X
    // (within 1e-6); other points by sorting them by their cells, not looked up one by one in memory
    // far apart: a million points strewn at random cost a fifth of what taking them one by one does.
    void TakeAll(const std::vector<tPoint>& points, std::vector<int>& values, std::vector<int>& tags);
    // The tag of the last point read of those equal to a value's points; -1 for no value.
    int Tag(int value) const { return value < 0 ? -1 : values_[size_t(value)].LastTag; }
    void Clear();
    // How many different values were taken.
    size_t Values() const { return values_.size(); }
    // How many times a point taken became the last read of a value taken before it.
    uint64_t Raises() const { return raises_; }

private:
    struct tCell {
        int64_t X, Y;
        bool operator==(const tCell&) const = default;
    };
    // (a value's cell is that of its X and Y)
    struct tValue {
        double X, Y;
        int64_t Own;   // the last point read of this very value
        int64_t Last;  // the last point read of those equal to it
        int OwnTag, LastTag;
        int Next;  // the next value in the same cell, -1 after the last
    };
    // The cell of a coordinate: its 2e-6 wide slice. Beyond a magnitude where two doubles lie further
    // apart than 1e-6, a value is a cell of its own.
    static int64_t CellOf(double v);
    static tCell CellOf(double x, double y) { return {CellOf(x), CellOf(y)}; }
    static tCell CellOf(const tValue& v) { return CellOf(v.X, v.Y); }
    static uint64_t Hash(tCell c);
    // The cells beside a coordinate's own that values within 1e-6 of it may lie in (out), and how many.
    static int Sides(double v, int64_t at, int64_t (&out)[2]);
    // The slot of the cell's first value, or the empty slot where it goes.
    size_t Slot(tCell c) const;
    void Grow();
    // Calls near(value) for every value within 1e-6 of (x, y) in both coordinates.
    template <class F>
    void ForNear(double x, double y, tCell cell, F near);
    // A point in the order of the cells, in TakeAll, with the value and the last point's tag found
    // for it.
    struct tKeyed {
        double X, Y;
        int64_t Stored;
        uint32_t Point, Rank;
        int Tag, Value;
    };
    // Sorts keys_ by their bits from low to low + bits.
    void SortKeys(int low, int bits);
    // TakeAll's values from the finite points in the order of their cells (order_): cells.Cell(k) is
    // the cell of the point at place k, cells.Same(a, b) whether two places hold points of one cell,
    // cells.Walk(at, c) the first place from at on whose cell is not below c.
    template <class Cells>
    void TakeSorted(const Cells& cells);
    // Whether cell a comes before cell b: by column, then by row.
    static bool Below(const tCell& a, const tCell& b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; }
    // The points in the order of their cells: each one's cell number above its place in the list given
    // where both fit in 64 bits, else its place alone.
    std::vector<uint64_t> keys_, spareKeys_;
    std::vector<tKeyed> order_;
    // A cell of TakeAll's with other cells beside it or points of several values: its points' places in
    // the order of the cells, its values, and where its values' own points' ranks start in ranks_.
    struct tCrowded {
        tCell Cell;
        uint32_t From, To;
        uint32_t FirstValue, EndValue;
        uint32_t Ranks;
    };
    std::vector<tCrowded> crowded_;
    std::vector<uint32_t> ranks_;
    // TakeAll's values from points given by their ranks (Rank the place in the list) with X ascending,
    // in one sweep along them; false (nothing taken) for points in another order, or where too many
    // points lie within 1e-6 of each other's X.
    bool TakeSwept(const std::vector<tPoint>& points, std::vector<int>& values, std::vector<int>& tags);
    // TakeSwept's values of a long run of points of one X from the point at `at` on, where no other
    // point lies within 1e-6 of that X (as an I(U) run measures a voltage again and again); on true,
    // at is the run's last point.
    bool TakeRun(const std::vector<tPoint>& points, size_t& at, std::vector<int>& values,
                 std::vector<int>& tags);
    struct tByY {
        double Y;
        uint32_t Point;
    };
    std::vector<tByY> run_;
    std::vector<uint32_t> firsts_;
    // Whether the slots hold the cells of the values: TakeAll leaves that to the next Take.
    bool slotsLaid_ = true;
    // Whether the values of a cell follow each other, chained from the cell's first: TakeAll's sweep
    // leaves them in the order of their points, for the next Take to chain.
    bool chained_ = true;
    void LaySlots();
    std::vector<tValue> values_;
    std::vector<int> slots_;  // the first value of each occupied cell, -1 where empty
    size_t used_ = 0;
    uint64_t raises_ = 0;
};
