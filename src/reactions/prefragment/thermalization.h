#pragma once
// The thermalized share of the excitation energy that abrasion leaves in a prefragment. Only the part of
// the deposited energy that has relaxed while the two nuclei pass each other counts as heat: with the
// relaxation coefficient tau0 (MeV s) the relaxed share of the energy per nucleon e grows during the passage
// time t as exp(-k (t^2 - x^2) / 2), k = e / (t tau0); the factor is its mean over the passage.
//
// Energies in MeV, radii and chords in fm, the projectile's energy in MeV/u.

namespace zefo {

// The factor (0..1) for the excitation E of a prefragment of mass number A between two nuclei of sizes R1
// and R2 (fm): passage length max(R1, R2) + 0.474 min(R1, R2) at the projectile's velocity, the mean taken
// by the trapezoidal rule on 33 points. 1 when A >= the projectile's mass number, A < 1, E <= 0 or the
// projectile is at rest. tau0 is held to [1e-25, 1e-15] MeV s.
double ThermalizationFactor(double E, int A, double R1, double R2, int projectileA,
                            double projectileEnergy_MeVu, double tau0_MeVs);

} // namespace zefo
