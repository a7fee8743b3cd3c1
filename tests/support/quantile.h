#pragma once
// Quantiles of a sample, for the tests that hold a model's deviations from measured points to bounds.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace zefo::test {

// Quantile q (0..1) of values, linear between the order statistics; values must not be empty.
inline double Quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto i = static_cast<std::size_t>(at);
    if (i + 1 >= values.size())
        return values.back();
    return values[i] + (at - static_cast<double>(i)) * (values[i + 1] - values[i]);
}

} // namespace zefo::test
