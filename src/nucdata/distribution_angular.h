#pragma once
// The angular weight of the kinematics of a reaction product (the angular weights of a distribution over
// an angle are distribution::MultiplyBySinAngle and DivideBySinAngle).

namespace zefo {

// u = mass x 931.494061 x factor; w1 and w2 that are not positive count as 1:
// sqrt(u) exp(-u ((1 - cos angle)^2 / w1 + sin^2 angle / w2)). angle in radians.
double KinematicFactor(double mass, double w1, double w2, double factor, double angle);

} // namespace zefo
