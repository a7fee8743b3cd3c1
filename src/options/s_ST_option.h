#pragma once
// The secondary-target options ([SecTarget]).
#include <algorithm>

namespace zefo {

// A range of integers: a count (at least 1), a first value (at least 0), a number of points (1 when below 2)
// and an upper bound (at least 0).
struct s_int_range {
    int count = 1;
    int first = 0;
    int points = 1;
    int upper = 0;

    s_int_range() = default;
    s_int_range(int count_, int first_, int points_, int upper_)
        : count(std::max(count_, 1)), first(std::max(first_, 0)), points(points_ < 2 ? 1 : points_),
          upper(std::max(upper_, 0))
    {
    }
    bool operator==(const s_int_range&) const = default;
};

struct s_ST_option {
    int NPforST = 16;                    // "NPforST"
    int tertiary = 1;                    // "tertiary"
    int method = 0;                      // "method"
    double threshold = 1e-5;             // "threshold"
    s_int_range ranges[2] = {{1, 0, 100, 200}, {1, 0, 100, 200}};
    bool operator==(const s_ST_option&) const = default;
};

} // namespace zefo
