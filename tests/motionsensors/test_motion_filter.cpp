// The motion low-pass filter against the numbers it is known by: its first step, its step response
// (half at the 11th sample, the overshoot at the 19th, within 1 % from the 41st) and its unit gain.
#include <gtest/gtest.h>

#include <cmath>

#include "tIirState.h"

TEST(MotionFilter, FirstOutputAfterResetIsTheFirstCoefficientTimesTheInput) {
    tIirState s;
    s.Reset();
    EXPECT_DOUBLE_EQ(IirStep(s, 2.0), 2.0 * 9.066644224621e-05);
    // A second reset starts from rest again.
    for (int i = 0; i < 30; ++i) IirStep(s, 5.0);
    s.Reset();
    EXPECT_DOUBLE_EQ(IirStep(s, 7.0), 7.0 * 9.066644224621e-05);
}

TEST(MotionFilter, StepResponseHalfAtEleventhOvershootAtNineteenthSettledFromFortyFirst) {
    tIirState s;
    s.Reset();
    std::vector<double> y;
    for (int i = 0; i < 200; ++i) y.push_back(IirStep(s, 1.0));
    EXPECT_LT(y[9], 0.5);
    EXPECT_GE(y[10], 0.5);
    EXPECT_NEAR(y[18], 1.1315, 5e-4);
    for (int i = 40; i < 200; ++i) EXPECT_NEAR(y[i], 1.0, 0.01) << "sample " << i + 1;
}

TEST(MotionFilter, SettledConstantPassesWithGainOne) {
    tIirState s;
    s.Reset();
    double out = 0;
    for (int i = 0; i < 2000; ++i) out = IirStep(s, 3.5);
    EXPECT_NEAR(out, 3.5, 1e-8);
}

TEST(MotionFilter, MatchesTheDifferenceEquation) {
    const tIirCoefficients& c = IirCoefficients;
    tIirState s;
    s.Reset();
    std::vector<double> x, y;
    for (int n = 0; n < 60; ++n) {
        x.push_back(std::sin(n * 0.7) + (n % 3));
        y.push_back(IirStep(s, x.back()));
        double acc = 0;
        for (int k = 0; k <= 5; ++k)
            if (n - k >= 0) acc += c.B[k] * x[n - k];
        for (int k = 1; k <= 5; ++k)
            if (n - k >= 0) acc -= c.A[k] * y[n - k];
        EXPECT_NEAR(y.back(), acc / c.A[0], 1e-12) << n;
    }
}
