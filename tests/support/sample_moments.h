#pragma once
// The mean and standard deviation of a sampler's draws, for the tests that hold a sampler to the moments of
// the shape it stands for.
#include <algorithm>
#include <cmath>

namespace zefo::test {

struct Moments {
    double mean = 0.0, sigma = 0.0;
};

// Mean and standard deviation of count draws of draw().
template <typename Draw>
Moments MomentsOf(int count, Draw draw)
{
    double sum = 0.0, sum2 = 0.0;
    for (int i = 0; i < count; ++i) {
        const double x = draw();
        sum += x;
        sum2 += x * x;
    }
    const double mean = sum / count;
    return {mean, std::sqrt(std::max(sum2 / count - mean * mean, 0.0))};
}

} // namespace zefo::test
