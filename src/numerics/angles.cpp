#include "numerics/angles.h"

#include <cmath>

namespace zefo {

int NormalizeAngle(double& theta)
{
    int sign = 1;
    if (theta < 0.0) {
        sign = -1;
        theta = -theta;
    }
    // fmod is exact, so it gives what subtracting whole turns one by one would, without a loop that a
    // huge or infinite angle never leaves.
    if (theta >= 360.0)
        theta = std::fmod(theta, 360.0);
    if (theta > 180.0)
        theta = 360.0 - theta;
    return sign;
}

} // namespace zefo
