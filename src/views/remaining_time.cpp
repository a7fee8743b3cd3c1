#include "views/remaining_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zefo {

std::string RemainingTimeText(int points, int done, double elapsed_s)
{
    done = std::max(done, 1);
    const double remaining_s = (static_cast<double>(points) - done + 1.0) * elapsed_s / done;
    // Whole seconds; a day of hours or more still prints its full number of hours.
    const long long total = std::isfinite(remaining_s) && remaining_s > 0.0
                                ? static_cast<long long>(std::min(remaining_s, 1e12))
                                : 0;
    const long long hours = total / 3600;
    const int minutes = static_cast<int>(total / 60 % 60);
    const int seconds = static_cast<int>(total % 60);
    char text[64];
    std::snprintf(text, sizeof text, "it remains %02lld:%02d:%02d", hours, minutes, seconds);
    return text;
}

} // namespace zefo
