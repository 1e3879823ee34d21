#pragma once
// Least-squares fit of the three curve shapes the processing charts offer, with the coefficients'
// errors (spread of the points divided by n, not n - 2, so two points give zero errors).
#include <vector>

// mode 1: Y = A·X + B (A, B, dA, dB); mode 2: Y = A·X (A, dA; B = dB = 0); mode 3: Y = B, the mean
// of y (A = dA = dB = 0). The points are (x[i], y[i]) for every element of x. Returns false, with all
// four outputs 0, when there are too few points, x does not determine the line (all x equal; all 0
// for mode 2), y is shorter than x (empty for mode 3) or the mode is unknown.
bool LeastSquaresFit(const std::vector<double>& x, const std::vector<double>& y, unsigned char mode,
                     double* A, double* B, double* dA, double* dB);
