#include "tIirState.h"

const tIirCoefficients IirCoefficients = {
    6,
    {9.066644224621e-05, 0.0004533322112311, 0.0009066644224621, 0.0009066644224621, 0.0004533322112311,
     9.066644224621e-05},
    {1.0, -3.887515711349, 6.144099933287, -4.920284103301, 1.992587743416, -0.3259865359013},
};

void tIirState::Reset() {
    for (int i = 0; i < 6; ++i) {
        Input[i] = 0;
        Output[i] = 0;
    }
    InputPos = 0;
    OutputPos = 0;
}

double IirStep(tIirState& s, double input) {
    const tIirCoefficients& c = IirCoefficients;
    const int n = c.Count;
    const double* b = c.B;
    const double* a = c.A;
    double acc = input * b[0];
    // Both positions go round a ring of n - 1 slots n - 2 times, so each step starts at the newest
    // value and ends on the oldest, which the new value then replaces.
    for (int k = 1; k <= n - 2; ++k) {
        acc = acc + b[k] * s.Input[s.InputPos];
        if (++s.InputPos == n - 1) s.InputPos = 0;
        acc = acc - a[k] * s.Output[s.OutputPos];
        if (++s.OutputPos == n - 1) s.OutputPos = 0;
    }
    acc = acc + b[n - 1] * s.Input[s.InputPos];
    s.Input[s.InputPos] = input;
    acc = acc - a[n - 1] * s.Output[s.OutputPos];
    const double out = acc / a[0];
    s.Output[s.OutputPos] = out;
    return out;
}
