#include "LeastSquares.h"

#include <algorithm>
#include <cmath>

namespace {

bool Fail(double* A, double* B, double* dA, double* dB) {
    *A = *B = *dA = *dB = 0;
    return false;
}

}  // namespace

bool LeastSquaresFit(const std::vector<double>& x, const std::vector<double>& y, unsigned char mode,
                     double* A, double* B, double* dA, double* dB) {
    *A = 0;
    *B = 0;
    const size_t count = x.size();
    const double n = double(count);
    if ((mode == 1 && count < 2) || ((mode == 2 || mode == 3) && count == 0)) return Fail(A, B, dA, dB);

    switch (mode) {
        case 1: {
            if (y.size() < count) return Fail(A, B, dA, dB);
            if (std::all_of(x.begin(), x.end(), [&](double v) { return v == x.front(); }))
                return Fail(A, B, dA, dB);
            // Sums about the means: a large common offset in x or y would otherwise cancel the
            // differences of the raw sums away. n·Sxx here equals n·Σx² − (Σx)² of the raw sums.
            double meanX = 0, meanY = 0;
            for (size_t i = 0; i < count; ++i) {
                meanX += x[i];
                meanY += y[i];
            }
            meanX /= n;
            meanY /= n;
            double sxx = 0, sxy = 0;
            for (size_t i = 0; i < count; ++i) {
                const double dx = x[i] - meanX;
                sxx += dx * dx;
                sxy += dx * (y[i] - meanY);
            }
            if (!(sxx > 0)) return Fail(A, B, dA, dB);
            *A = sxy / sxx;
            *B = meanY - *A * meanX;
            // |E/D − A²| of the raw sums is the residual sum of squares over Sxx.
            double residuals = 0;
            for (size_t i = 0; i < count; ++i) {
                const double r = (y[i] - meanY) - *A * (x[i] - meanX);
                residuals += r * r;
            }
            *dA = std::sqrt(residuals / sxx) * (1 / std::sqrt(n));
            *dB = std::sqrt(n * sxx) * *dA / n;
            return true;
        }
        case 2: {
            if (y.size() < count) return Fail(A, B, dA, dB);
            double sxx = 0, sxy = 0;
            for (size_t i = 0; i < count; ++i) {
                sxx += x[i] * x[i];
                sxy += x[i] * y[i];
            }
            if (sxx == 0) return Fail(A, B, dA, dB);
            *A = sxy / sxx;
            // |Syy/Sxx − A²| is the residual sum of squares over Sxx; summed directly it cannot
            // cancel to a negative number.
            double residuals = 0;
            for (size_t i = 0; i < count; ++i) {
                const double r = y[i] - *A * x[i];
                residuals += r * r;
            }
            *dA = std::sqrt(residuals / sxx) * (1 / std::sqrt(n));
            *dB = 0;
            return true;
        }
        case 3: {
            if (y.empty()) return Fail(A, B, dA, dB);
            double sum = 0;
            for (double v : y) sum += v;
            *B = sum / double(y.size());
            *dA = 0;
            *dB = 0;
            return true;
        }
        default:
            return Fail(A, B, dA, dB);
    }
}
