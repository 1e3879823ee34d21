#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LeastSquares.h"

namespace {

struct Fit {
    bool ok;
    double A = -7, B = -7, dA = -7, dB = -7;  // -7: not written
};

Fit Fitted(const std::vector<double>& x, const std::vector<double>& y, unsigned char mode) {
    Fit f{};
    f.A = f.B = f.dA = f.dB = -7;
    f.ok = LeastSquaresFit(x, y, mode, &f.A, &f.B, &f.dA, &f.dB);
    return f;
}

void ExpectFailed(const Fit& f) {
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.A, 0);
    EXPECT_EQ(f.B, 0);
    EXPECT_EQ(f.dA, 0);
    EXPECT_EQ(f.dB, 0);
}

}  // namespace

TEST(LeastSquares, PointsOnKnownLines) {
    // Y = 2X + 1 through several spacings and sizes, with and without a large common offset.
    for (double offset : {0.0, 1e9}) {
        for (double yOffset : {0.0, 1e8}) {
            std::vector<double> x, y;
            for (int i = 0; i < 10; ++i) {
                x.push_back(offset + i);
                y.push_back(yOffset + 2 * i + 1);
            }
            Fit f = Fitted(x, y, 1);
            ASSERT_TRUE(f.ok);
            EXPECT_DOUBLE_EQ(f.A, 2) << offset << " " << yOffset;
            // B is where the line crosses X = 0: yOffset + 1 - 2·offset.
            EXPECT_NEAR(f.B, yOffset + 1 - 2 * offset, 1e-6) << offset << " " << yOffset;
            EXPECT_NEAR(f.dA, 0, 1e-12);
            EXPECT_NEAR(f.dB, 0, 1e-12);
        }
    }
    Fit two = Fitted({1, 3}, {5, 1}, 1);  // two points always lie on a line
    ASSERT_TRUE(two.ok);
    EXPECT_DOUBLE_EQ(two.A, -2);
    EXPECT_DOUBLE_EQ(two.B, 7);
    EXPECT_NEAR(two.dA, 0, 1e-15);
    EXPECT_NEAR(two.dB, 0, 1e-15);

    Fit origin = Fitted({1, 2, 4}, {-3, -6, -12}, 2);
    ASSERT_TRUE(origin.ok);
    EXPECT_DOUBLE_EQ(origin.A, -3);
    EXPECT_EQ(origin.B, 0);
    EXPECT_NEAR(origin.dA, 0, 1e-15);
    EXPECT_EQ(origin.dB, 0);
}

// Anscombe's first data set: the published fit is Y = 3.00 + 0.500·X with a slope error of 0.118
// (n − 2 degrees of freedom). The errors here divide by n: dA = 0.118·sqrt(9/11).
TEST(LeastSquares, AnscombeLine) {
    const std::vector<double> x{10, 8, 13, 9, 11, 14, 6, 4, 12, 7, 5};
    const std::vector<double> y{8.04, 6.95, 7.58, 8.81, 8.33, 9.96, 7.24, 4.26, 10.84, 4.82, 5.68};
    Fit f = Fitted(x, y, 1);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(f.A, 0.5000909090909091, 1e-14);
    EXPECT_NEAR(f.B, 3.000090909090909, 1e-13);
    EXPECT_NEAR(f.dA, 0.10664953805311184, 1e-14);
    EXPECT_NEAR(f.dA * std::sqrt(11.0 / 9.0), 0.118, 5e-4);
    EXPECT_NEAR(f.dB, std::sqrt(11 * 110.0) * f.dA / 11, 1e-14);  // Σ(x − mean)² = 110
}

// NIST StRD "NoInt1": Y = B1·X, certified B1 = 2.07438016528926, its standard deviation
// 1.65289256198347E-02 with n − 1 degrees of freedom; the error here divides by n.
TEST(LeastSquares, NistNoInterceptLine) {
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(60 + i);
        y.push_back(130 + i);
    }
    Fit f = Fitted(x, y, 2);
    ASSERT_TRUE(f.ok);
    EXPECT_NEAR(f.A, 2.07438016528926, 1e-13);
    EXPECT_NEAR(f.dA, 1.65289256198347E-02 * std::sqrt(10.0 / 11.0), 1e-15);
    EXPECT_EQ(f.B, 0);
    EXPECT_EQ(f.dB, 0);
}

TEST(LeastSquares, ConstantIsTheMeanOfY) {
    Fit f = Fitted({1, 2}, {1, 2, 3, 6}, 3);  // every y counts, even beyond the x
    ASSERT_TRUE(f.ok);
    EXPECT_DOUBLE_EQ(f.B, 3);
    EXPECT_EQ(f.A, 0);
    EXPECT_EQ(f.dA, 0);
    EXPECT_EQ(f.dB, 0);
}

TEST(LeastSquares, RefusedFitsGiveZeros) {
    ExpectFailed(Fitted({1}, {1}, 1));              // one point
    ExpectFailed(Fitted({3, 3, 3}, {1, 2, 3}, 1));  // no spread in x
    ExpectFailed(Fitted({0.1, 0.1, 0.1}, {1, 2, 3}, 1));
    ExpectFailed(Fitted({0, 0}, {1, 2}, 2));
    ExpectFailed(Fitted({}, {1, 2}, 2));
    ExpectFailed(Fitted({}, {1, 2}, 3));
    ExpectFailed(Fitted({1}, {}, 3));
    ExpectFailed(Fitted({1, 2, 3}, {1, 2}, 1));  // y shorter than x
    ExpectFailed(Fitted({1, 2, 3}, {1, 2}, 2));
    ExpectFailed(Fitted({1, 2}, {1, 2}, 0));
    ExpectFailed(Fitted({1, 2}, {1, 2}, 4));
}
