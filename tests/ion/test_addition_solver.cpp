// The standard-addition ratio against worked roots of (x + 1)^Z = 2x + 1.
#include <gtest/gtest.h>

#include "tAdditionSolver.h"

TEST(AdditionSolver, FindsThePositiveRootInsideTheBracket) {
    const struct {
        // For z = 1.5 the root is the golden ratio: 2.618^1.5 and 2 * 1.618 + 1 both give 4.236.
        double z, root, tolerance;
    } cases[] = {{1.5, 1.6180339887, 1e-5}, {1.3, 7.165, 1e-3}, {1.95, 0.054, 1e-3}};
    for (const auto& c : cases) {
        const double x = tAdditionSolver::SolveAdditionRatio(c.z);
        EXPECT_NEAR(x, c.root, c.tolerance) << c.z;
        EXPECT_TRUE(tAdditionSolver::IsRoot(x, c.z)) << c.z;
    }
}

TEST(AdditionSolver, ARatioWithoutRootInTheBracketEndsAt28AndIsNoRoot) {
    // At 2.5, 1.0 and 0.5 only the trivial x = 0 solves the equation; at 1.1 a positive root
    // exists, but near 1023, far past 28.
    for (double z : {2.5, 1.0, 0.5, 1.1}) {
        const double x = tAdditionSolver::SolveAdditionRatio(z);
        EXPECT_NEAR(x, 28.0, 1e-6) << z;
        EXPECT_FALSE(tAdditionSolver::IsRoot(x, z)) << z;
    }
}
