#include "utilities/angle_on_target.h"

#include <algorithm>

namespace zefo {

AngleOnTarget AngleOnTargetFor(double brho, double theta)
{
    AngleOnTarget r;
    r.dp2_angle = 0.395 * theta + 30.0;
    r.m22_angle = 1.395 * theta;
    // DP2 bends by its angle over a 60-degree sector geometry.
    r.dp2_field = 10.0 * brho / (60.0 / std::max(r.dp2_angle, 1.0));
    const double b = r.dp2_field;
    // The current calibration changes form where the yoke starts to saturate (14.9 kG).
    r.dp2_current = b < 14.9 ? -0.057552 * b * b + 56.206913 * b - 25.124
                             : 79.26568 * b * b - 2291.50675 * b + 17346.1061;
    const double h = (0.452961 - 0.067 * brho) / std::max(r.m22_angle * 0.017453292519943, 1e-6);
    r.m22_field = 10.0 * brho / h;
    const double m = r.m22_field;
    r.m22_current = 0.108544 * m * m + 30.38395 * m - 0.76498;
    return r;
}

} // namespace zefo
