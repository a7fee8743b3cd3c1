#include "views/s_scan_extremes.h"

namespace zefo {

void s_scan_extremes::Update(double value, double x, double y, int index)
{
    if (value < minimum) {
        minimum = value;
        xAtMinimum = x;
        yAtMinimum = y;
        indexAtMinimum = index;
    }
    if (value > maximum) {
        maximum = value;
        xAtMaximum = x;
        yAtMaximum = y;
        indexAtMaximum = index;
    }
}

} // namespace zefo
