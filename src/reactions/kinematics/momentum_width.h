#pragma once
// The width of a reaction product's longitudinal momentum distribution in the projectile frame (MeV/c,
// one standard deviation), which the transport folds into the fragment's momentum after the target. Width
// models ([Momentum] "Method"): 0 Goldhaber, 1 Morrissey. The mass correction of the reduced width
// ("sigma_corr1") applies when switched on.
//
// Not yet evaluated here: the Friedman (2) and convolution (3) models, which need the prefragment models
// (they give the Goldhaber width), the Coulomb correction of the reduced width ("sigma_corr0") and the
// evaporation width of fusion residues (mechanism 1 gives 0).
namespace zefo {

class Celement;

// The transverse width; longitudinal receives the longitudinal one (ReactionMomentumWidth). Fragmentation
// adds the dispersion term of the [Momentum] "SigmaD" option; 0 when bypassed.
double FragmentMomentumWidth(const Celement& fragment, bool bypass, double& longitudinal);
// MomentumWidthByModel with the width model of the settings and the corrections enabled.
double ReactionMomentumWidth(const Celement& fragment, bool bypass);
// 0 when bypassed and for the mechanisms without a fragmentation width (2 to 8).
double MomentumWidthByModel(const Celement& fragment, int model, bool corrections, bool bypass);
// Ref: A. S. Goldhaber, Phys. Lett. B 53 (1974) 306; sigma0 sqrt(Af max(|Ap - Af|, 1) / max(Ap - 1, 1)) with
// the [Momentum] "Sigma0" option as sigma0.
double GoldhaberMomentumWidth(double Ap, double Af);
// The reduced width after correction 1 (mass: sigma0 - 20 + 2 Mp / 3 with the projectile's mass, at least
// 0.1) when that correction is switched on or check is off; correction 0 leaves it unchanged for now.
double CorrectedSigma0(int correction, double sigma0, const Celement& nucleus, bool check);
// The velocity shift (relative) that the asymmetry of the settings gives a fragment of momentum half-width
// dp at E (MeV/u); 0 below 1e-5 MeV/u.
double RelativeWidthFromEnergyWidth(const Celement& ion, double E, double dp);

} // namespace zefo
