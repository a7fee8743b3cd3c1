#pragma once
// Look-ups on a sorted grid for points that come mostly in order (a resampling, a change of variable): the
// search walks from the index found for the previous point instead of bisecting the whole grid each time.

#include <algorithm>

namespace zefo {

// The index std::upper_bound(grid + first, grid + end, x) - grid gives (the first index of first .. end - 1
// whose value is above x, else end), found by walking from hint (clamped into first .. end). grid must be
// sorted (non-decreasing) over first .. end - 1; an empty range gives first, a NaN x end, as the bisection
// does. Each point costs the distance walked: a few steps for points in order, at worst a linear scan.
inline int UpperBoundFrom(const double* grid, int first, int end, double x, int hint)
{
    if (end <= first)
        return first;   // an empty range
    if (!(x == x))
        return end;
    int i = std::clamp(hint, first, end);
    while (i > first && grid[i - 1] > x)
        --i;
    while (i < end && grid[i] <= x)
        ++i;
    return i;
}

} // namespace zefo
