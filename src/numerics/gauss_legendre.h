#pragma once
// Gauss-Legendre quadrature: the n nodes and weights on [-1, 1] that integrate polynomials of degree 2n - 1
// exactly. The nodes are the roots of the Legendre polynomial P_n, found by Newton's method from
// Tricomi's estimate cos(pi (i + 3/4) / (n + 1/2)); the weight of a node x is 2 / ((1 - x^2) P_n'(x)^2).
// Ref: Abramowitz and Stegun, Handbook of Mathematical Functions, 25.4.29 and Table 25.4.
#include <array>
#include <cmath>
#include <cstddef>

namespace zefo {

template <std::size_t N>
struct GaussLegendreRule {
    std::array<double, N> node{};     // ascending, in (-1, 1)
    std::array<double, N> weight{};   // summing to 2
};

template <std::size_t N>
GaussLegendreRule<N> MakeGaussLegendreRule()
{
    static_assert(N >= 1);
    constexpr double kPi = 3.14159265358979323846;
    GaussLegendreRule<N> rule;
    const int n = static_cast<int>(N);
    for (int i = 0; i < (n + 1) / 2; ++i) {
        double x = std::cos(kPi * (i + 0.75) / (n + 0.5));
        double derivative = 0.0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            // P_n(x) and P_n'(x) by the three-term recurrence.
            double p0 = 1.0, p1 = x;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = n * (x * p1 - p0) / (x * x - 1.0);   // P_n' from P_n = p1, P_n-1 = p0
            const double step = p1 / derivative;
            x -= step;
            if (std::abs(step) <= 1e-16)
                break;
        }
        const double weight = 2.0 / ((1.0 - x * x) * derivative * derivative);
        // Roots in descending order from i = 0: store them ascending and mirrored.
        rule.node[static_cast<std::size_t>(i)] = -x;
        rule.node[N - 1 - static_cast<std::size_t>(i)] = x;
        rule.weight[static_cast<std::size_t>(i)] = weight;
        rule.weight[N - 1 - static_cast<std::size_t>(i)] = weight;
    }
    if (N % 2 == 1)
        rule.node[N / 2] = 0.0;
    return rule;
}

} // namespace zefo
