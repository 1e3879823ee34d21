#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "PointStore.h"

namespace {

bool Brute(const PointStore& s, int64_t from, int64_t to, double& mn, double& mx) {
    mn = INFINITY;
    mx = -INFINITY;
    for (int64_t i = std::max<int64_t>(0, from); i < std::min(to, s.Count()); ++i) {
        mn = std::min(mn, s.Y(i));
        mx = std::max(mx, s.Y(i));
    }
    return mn <= mx;
}

void ExpectRangesMatch(const PointStore& s, std::mt19937& rng) {
    std::uniform_int_distribution<int64_t> pick(0, s.Count());
    for (int k = 0; k < 400; ++k) {
        int64_t a = pick(rng), b = pick(rng);
        if (a > b) std::swap(a, b);
        double m1 = 0, x1 = 0, m2 = 0, x2 = 0;
        const bool ok1 = s.YRange(a, b, m1, x1), ok2 = Brute(s, a, b, m2, x2);
        ASSERT_EQ(ok1, ok2) << a << ".." << b;
        int64_t iMin = -2, iMax = -2;
        ASSERT_EQ(s.YExtremes(a, b, iMin, iMax), ok1) << a << ".." << b;
        if (ok1) {
            ASSERT_EQ(m1, m2) << a << ".." << b;
            ASSERT_EQ(x1, x2) << a << ".." << b;
            // the first of equal extremes: a flat line's are at the range's start
            int64_t firstMin = a, firstMax = a;
            while (s.Y(firstMin) != m2) ++firstMin;
            ASSERT_EQ(iMin, firstMin) << a << ".." << b;
            while (s.Y(firstMax) != x2) ++firstMax;
            ASSERT_EQ(iMax, firstMax) << a << ".." << b;
            // found only to within a run of points: the exact values, runs that hold the first
            // extremes, in their order
            for (int64_t within : {16, 100, 1000}) {
                double m3 = 0, x3 = 0;
                ASSERT_TRUE(s.YExtremes(a, b, iMin, iMax, m3, x3, within)) << a << ".." << b;
                EXPECT_EQ(m3, m2);
                EXPECT_EQ(x3, x2);
                EXPECT_TRUE(iMin <= firstMin && firstMin < iMin + within) << a << ".." << b << " / " << within;
                EXPECT_TRUE(iMax <= firstMax && firstMax < iMax + within) << a << ".." << b << " / " << within;
                if (firstMin != firstMax) {
                    EXPECT_EQ(iMin < iMax, firstMin < firstMax) << a << ".." << b;
                }
            }
        }
    }
}

// The summaries must give exactly the extent a scan gives, for any range, also after points are
// replaced and deleted; storage stays in the 16 bytes per point budget (+25 % for summaries).
TEST(PointStore, SummariesAgreeWithAScan) {
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 1);
    PointStore s;
    const int64_t n = 200000;
    for (int64_t i = 0; i < n; ++i) s.Append(i * 0.001, noise(rng) + (i == 123457 ? 50 : 0));
    EXPECT_TRUE(s.XGrows());
    ExpectRangesMatch(s, rng);
    double mn, mx;
    ASSERT_TRUE(s.YRange(0, n, mn, mx));
    EXPECT_EQ(mx, s.Y(123457));

    s.Replace(123457, s.X(123457), -80);  // the spike turns into a dip
    ASSERT_TRUE(s.YRange(100000, 150000, mn, mx));
    EXPECT_EQ(mn, -80);
    ExpectRangesMatch(s, rng);

    s.Delete(5);
    s.Delete(s.Count() - 1);
    EXPECT_EQ(s.Count(), n - 2);
    ExpectRangesMatch(s, rng);

    EXPECT_LE(double(s.MemoryBytes()) / s.Count(), 16 * 1.25);
}

// Coarse readings repeat their extremes many times, and gaps read as NaN: the extremes found through
// the summaries are still the first ones in the range, and a range of gaps alone has none.
TEST(PointStore, ExtremesAreTheFirstOfTheirValue) {
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0, 1);
    PointStore s;
    for (int64_t i = 0; i < 100000; ++i)
        s.Append(double(i), i % 97 == 3 || (i >= 5000 && i < 5100) ? NAN : std::round(2 * noise(rng)));
    ExpectRangesMatch(s, rng);
    int64_t iMin = 0, iMax = 0;
    EXPECT_FALSE(s.YExtremes(5010, 5090, iMin, iMax));
}

TEST(PointStore, XOrderAndExtent) {
    PointStore s;
    for (double x : {1.0, 2.0, 2.0, 5.0}) s.Append(x, x * 10);
    EXPECT_TRUE(s.XGrows());
    EXPECT_EQ(s.LowerBoundX(2.0), 1);
    EXPECT_EQ(s.UpperBoundX(2.0), 3);
    double a, b;
    ASSERT_TRUE(s.XRange(a, b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 5);
    s.Append(0.5, 0);  // one quantity against another: X goes back
    EXPECT_FALSE(s.XGrows());
    ASSERT_TRUE(s.XRange(a, b));
    EXPECT_EQ(a, 0.5);
    s.Replace(4, 9, 0);
    ASSERT_TRUE(s.XRange(a, b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 9);
}

// One sample whose X steps back takes the store off the growing-X path only until it is mended or
// deleted; the places where X steps back are kept as the points move.
TEST(PointStore, XGrowsAgainOnceTheBackStepIsGone) {
    struct Case {
        const char* name;
        double badX;  // put at index 50 of X = 0..99
        std::vector<int64_t> steps;
        bool deleteIt;  // else its X is put right
    };
    const Case cases[] = {
        {"late sample, mended", 10, {50}, false},
        {"late sample, deleted", 10, {50}, true},
        {"early sample, mended", 80, {51}, false},
        {"early sample, deleted", 80, {51}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointStore s;
        for (int i = 0; i < 100; ++i) s.Append(i, 0);
        s.Replace(50, c.badX, 0);
        EXPECT_FALSE(s.XGrows());
        std::vector<int64_t> steps;
        ASSERT_TRUE(s.XBackStepIndices(steps));
        EXPECT_EQ(steps, c.steps);
        if (c.deleteIt)
            s.Delete(50);
        else
            s.Replace(50, 50, 0);
        EXPECT_TRUE(s.XGrows());
        ASSERT_TRUE(s.XBackStepIndices(steps));
        EXPECT_TRUE(steps.empty());
    }

    PointStore s;
    for (int i = 0; i < 100; ++i) s.Append(i % 40 == 39 ? i - 5 : i, 0);  // steps back at 39 and 79
    std::vector<int64_t> steps;
    ASSERT_TRUE(s.XBackStepIndices(steps));
    EXPECT_EQ(steps, (std::vector<int64_t>{39, 79}));
    s.Delete(10);
    ASSERT_TRUE(s.XBackStepIndices(steps));
    EXPECT_EQ(steps, (std::vector<int64_t>{38, 78}));
    EXPECT_EQ(s.XBackSteps(), 2);

    // past the listed number the places are given up, and found again once they are few
    PointStore zigzag;
    const int64_t many = PointStore::kMaxListedBackSteps + 10;
    for (int64_t i = 0; i < many; ++i) {
        zigzag.Append(2 * i + 1, 0);
        zigzag.Append(2 * i, 0);
    }
    EXPECT_FALSE(zigzag.XBackStepIndices(steps));
    for (int64_t i = 0; i < 20; ++i) zigzag.Replace(2 * i + 1, 2 * i + 2, 0);
    ASSERT_TRUE(zigzag.XBackStepIndices(steps));
    EXPECT_EQ(int64_t(steps.size()), many - 20);
    EXPECT_EQ(steps.front(), 41);
}

// The guessing search must agree with plain bisection on uneven X with repeats.
TEST(PointStore, GuessedSearchAgreesWithBisection) {
    std::mt19937 rng(3);
    std::exponential_distribution<double> gap(1.0);
    PointStore s;
    double x = 0;
    for (int i = 0; i < 50000; ++i) {
        if (i % 7 != 0) x += gap(rng) * (i < 25000 ? 1 : 100);  // every seventh X repeats
        s.Append(x, 0);
    }
    std::uniform_int_distribution<int64_t> pick(0, s.Count());
    std::uniform_real_distribution<double> value(-10, x + 10);
    for (int k = 0; k < 2000; ++k) {
        int64_t lo = pick(rng), hi = pick(rng);
        if (lo > hi) std::swap(lo, hi);
        const double v = k % 3 == 0 ? s.X(std::min<int64_t>(lo, s.Count() - 1)) : value(rng);
        const int64_t expected = std::clamp(s.UpperBoundX(v), lo, hi);
        ASSERT_EQ(s.UpperBoundX(v, lo, hi), expected) << v << " in " << lo << ".." << hi;
    }
}

TEST(PointStore, ManyChunks) {
    PointStore s;
    const int64_t n = 3 * 16384 + 17;
    for (int64_t i = 0; i < n; ++i) s.Append(i, -i);
    EXPECT_EQ(s.X(n - 1), n - 1);
    EXPECT_EQ(s.Y(16384), -16384);
    double mn, mx;
    ASSERT_TRUE(s.YRange(10, n - 10, mn, mx));
    EXPECT_EQ(mn, -(n - 11));
    EXPECT_EQ(mx, -10);
    s.Clear();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_FALSE(s.YRange(0, 10, mn, mx));
}

// A cleared store reuses its buffers: filled again, shorter or longer than before, it reads,
// summarises and orders its points exactly as a fresh store with the same points does.
TEST(PointStore, RefilledAfterClearActsAsFresh) {
    struct Case {
        int64_t before, after;
    };
    const Case cases[] = {{3 * 16384 + 5, 100}, {100, 2 * 16384 + 9}, {2 * 16384, 2 * 16384}, {0, 50}};
    for (const Case& c : cases) {
        std::mt19937 rng(3);
        auto fill = [&](PointStore& s, int64_t n, double shift) {
            std::normal_distribution<double> noise(0, 1);
            for (int64_t i = 0; i < n; ++i) s.Append(i % 5000 == 4999 ? i - 2.5 : double(i), noise(rng) + shift);
        };
        PointStore used, fresh;
        fill(used, c.before, 100);
        used.Clear();
        rng.seed(9);
        fill(used, c.after, 0);
        rng.seed(9);
        fill(fresh, c.after, 0);
        ASSERT_EQ(used.Count(), fresh.Count()) << c.before;
        for (int64_t i = 0; i < fresh.Count(); ++i) {
            ASSERT_EQ(used.X(i), fresh.X(i)) << c.before << " " << i;
            ASSERT_EQ(used.Y(i), fresh.Y(i)) << c.before << " " << i;
        }
        ExpectRangesMatch(used, rng);
        EXPECT_EQ(used.XBackSteps(), fresh.XBackSteps()) << c.before;
        std::vector<int64_t> a, b;
        EXPECT_EQ(used.XBackStepIndices(a), fresh.XBackStepIndices(b));
        EXPECT_EQ(a, b) << c.before;
        double u0 = 0, u1 = 0, f0 = 0, f1 = 0;
        EXPECT_EQ(used.XRange(u0, u1), fresh.XRange(f0, f1));
        EXPECT_EQ(u0, f0);
        EXPECT_EQ(u1, f1);
    }
}

// Filled again to the length it had, or longer, a cleared store holds just the bytes a fresh store of
// the same points holds: its buffers come back to the places they had, none is left over or grown anew.
TEST(PointStore, ARefilledStoreHoldsNoMoreThanAFreshOne) {
    struct Case {
        int64_t before, after;
    };
    const Case cases[] = {{1000000, 1000000}, {1000000, 1300000}, {100, 100}, {16384, 16384 + 1}, {5000, 70000}};
    for (const Case& c : cases) {
        PointStore used, fresh;
        for (int64_t i = 0; i < c.before; ++i) used.Append(double(i), std::sin(i * 0.01));
        for (int round = 0; round < 2; ++round) {
            used.Clear();
            for (int64_t i = 0; i < c.after; ++i) used.Append(double(i), std::cos(i * 0.01));
        }
        for (int64_t i = 0; i < c.after; ++i) fresh.Append(double(i), std::cos(i * 0.01));
        EXPECT_EQ(used.MemoryBytes(), fresh.MemoryBytes()) << c.before << " -> " << c.after;
        double mn = 0, mx = 0;
        ASSERT_TRUE(used.YRange(0, c.after, mn, mx));
        EXPECT_EQ(mx, 1.0);
    }
}

}  // namespace
