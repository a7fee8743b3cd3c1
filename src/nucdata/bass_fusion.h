#pragma once
// Fusion barrier and fusion cross section of two nuclei with the Bass nuclear potential plus the Coulomb
// potential: the barrier is the potential's maximum on a radial grid; the cross section is the smallest
// over the grid of what a barrier at that radius would give, classical (sharp cut-off) or with Wong's
// barrier-penetration formula.

namespace zefo {

class Celement;

// E: centre-of-mass energy (MeV); Q: Q value of compound formation (MeV); shape 0 classical, 1 Wong, -1 the
// option's barrier shape. Outputs: VB barrier height (MeV), Rcrit the radius of the minimum of the chosen
// shape (fm), RB barrier position (fm), sigma[3] in mb: [0] the chosen shape, [1] classical, [2] Wong.
// Nothing is written when E <= 0; the cross sections are 0 when E + Q <= 0 (no excitation energy left).
// plot is accepted for the potential-curve plot and draws nothing here.
void BassFusion(const Celement& projectile, const Celement& target, double E, double* VB, double* Rcrit,
                double* RB, double sigma[3], double Q, int shape, unsigned char plot);

// Bass half-density radius R' (fm) of a nucleus of mass number A, with the light-nucleus correction.
double BassHalfDensityRadius(int A);

} // namespace zefo
