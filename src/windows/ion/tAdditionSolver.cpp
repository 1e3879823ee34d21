/*
 * Finds the addition ratio by interval halving, with the final root check using the same function
 * and tolerance.
 */
#include "tAdditionSolver.h"

#include <cmath>

double tAdditionSolver::AdditionFunction(double x, double z) {
    return std::pow(x + 1, z) - (2 * x + 1);
}

double tAdditionSolver::SolveAdditionRatio(double z) {
    double lo = kLow, hi = kHigh, mid = lo;
    int i = 0;
    do {
        mid = lo + (hi - lo) * 0.5;
        // For Z = 1.5, f is negative at 0.01 and positive at the first midpoint 14.005, so hi
        // drops to 14.005.
        if (AdditionFunction(lo, z) * AdditionFunction(mid, z) > 0)
            lo = mid;
        else
            hi = mid;
        if (++i > 1000) break;
    } while (std::abs(AdditionFunction(mid, z)) > kTolerance);
    return mid;
}

bool tAdditionSolver::IsRoot(double x, double z) {
    return std::isfinite(x) && std::abs(AdditionFunction(x, z)) <= kTolerance;
}
