#pragma once
// The standard-addition method with two equal additions: with dC the concentration one addition
// adds and Cx the sample's, x = dC / Cx is the positive root of (x + 1)^Z − (2x + 1), Z being the
// ratio of the potential changes after two additions and after one. The root is looked for between
// 0.01 and 28 by halving.
class tAdditionSolver {
public:
    static constexpr double kLow = 0.01;
    static constexpr double kHigh = 28.0;
    static constexpr double kTolerance = 1e-6;

    // (x + 1)^Z − (2x + 1).
    static double AdditionFunction(double x, double z);
    // The last midpoint of the halving: it stops once |f| is within the tolerance or after 1001
    // halvings; for a Z without a root in the bracket that is 28.
    static double SolveAdditionRatio(double z);
    // Whether x is a root of f for Z within the tolerance (a halving that ran out finds none).
    static bool IsRoot(double x, double z);
};
