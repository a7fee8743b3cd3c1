#pragma once
// Angular weights of distributions over an angle, and the angular weight of the kinematics of a reaction
// product.

namespace zefo {

class distribution;

// The angular weights of a distribution over an angle (degrees when degrees is set, else mrad).
// Every point times sin|theta| (negative results 0).
void MultiplyBySinAngle(distribution& d, bool degrees);
// Every point at theta != 0 divided by sin|theta|; then a point 1 .. n-2 left at 0 between non-zero
// points i-1, i+1 and i+2 gets the parabola through those three.
void DivideBySinAngle(distribution& d, bool degrees);

// u = mass x 931.494061 x factor; w1 and w2 that are not positive count as 1:
// sqrt(u) exp(-u ((1 - cos angle)^2 / w1 + sin^2 angle / w2)). angle in radians.
double KinematicFactor(double mass, double w1, double w2, double factor, double angle);

} // namespace zefo
