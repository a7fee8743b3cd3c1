#pragma once
// Re-expressing a fragment's longitudinal distribution in another variable. The transport carries it as a
// momentum distribution (MeV/c) and needs it as a distribution over kinetic energy per nucleon (MeV/u) and
// back: a true change of variable, the contents becoming a density in the new variable (with the Jacobian),
// normalised to a maximum of 1. The ion mass is the fully stripped ion's, without excitation energy.
namespace zefo {

class Celement;
class distribution;

// dst := src (momentum) over energy per nucleon; the first point is repaired where the Jacobian of the
// conversion is singular (ExtrapolateFirstBin). src is not changed; dst's moments are recomputed.
void BuildEnergyDistributionFromMomentum(const Celement& ion, const distribution& src, distribution& dst);
// dst := src (energy per nucleon) over momentum; direct evaluates the change of variable by interpolation
// instead of the spline.
void BuildMomentumDistributionFromEnergy(const Celement& ion, const distribution& src, distribution& dst,
                                         bool direct);
// When d starts within 1e-4 of 0 and its points 1 and 2 are positive, point 0 becomes the log-linear
// extrapolation of points 1 and 2.
void ExtrapolateFirstBin(distribution& d);

} // namespace zefo
