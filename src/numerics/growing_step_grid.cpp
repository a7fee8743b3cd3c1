#include "numerics/growing_step_grid.h"

#include <algorithm>
#include <cmath>

namespace zefo {

double FillGrowingGrid(double* x, int n, double high, double low, double p, double s)
{
    if (n <= 0)
        return high - low;
    x[0] = low;
    for (int i = 1; i < n; ++i)
        x[i] = x[i - 1] * (1.0 + p / (x[i - 1] + s));
    return high - x[n - 1];
}

void SolveGrowingStepGrid(double* x, int n, double high, double low, bool shift)
{
    if (n <= 0)
        return;
    low = std::max(low, 0.001);
    if (low >= high)
        high = low + 1.0;
    high *= 0.999999;
    const double offset = low - 0.001;
    if (shift) {
        high -= offset;
        low = 0.001;
    }
    const double s = (n - 1) * 0.0625;   // MeV
    // Bisection on the step parameter until the last point lands within 1e-4 of the upper bound.
    double lo = 1e-5, hi = high - low + 0.001;
    double p = (hi + lo) / 2.0;
    for (int iteration = 0; iteration < 20; ++iteration) {
        const double r = FillGrowingGrid(x, n, high, low, p, s);
        if (std::fabs(r) < 1e-4)
            break;
        if (r < 0.0) {
            hi = p;
            p = (p + lo) / 2.0;
        } else {
            lo = p;
            p = (hi + p) / 2.0;
        }
    }
    if (shift)
        for (int i = 0; i < n; ++i)
            x[i] += offset;
}

} // namespace zefo
