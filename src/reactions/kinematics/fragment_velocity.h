#pragma once
// The velocity of a reaction product relative to the projectile's, vf/vp, at the reaction energy: the
// transport sets the fragment's energy after the target with it. Velocity models ([Velocity] "Method"):
// 0 constant V0, 1 Borrel, 5 Morrissey; fusion residues move with the centre of mass. Fragments that
// picked up nucleons from the target are slowed by the pick-up factor, and light fragments may take the
// velocity of their mirror fragment (the "Symmetry" option).
//
// Not yet evaluated here: the Rami (2) and convolution (3) models and the two-body reaction (4), which need
// the prefragment and two-body kinematics models; model 4 gives V0 and models 2 and 3 give 1, and the
// two-body upper limit of fragmentation ([Velocity] "VelocityExceed") is not applied.
//
// Energies are kinetic energies per nucleon (MeV/u); masses bare-ion masses (u).
namespace zefo {

class Celement;
class Compound;

// The velocity model of fusion residues: the centre-of-mass velocity.
constexpr int kFusionVelocityModel = 10;

// The energy per nucleon of an ion moving factor times as fast as at E; E itself for a factor of 1.
double EnergyWithVelocityFactor(double E, double factor);

// 1 when bypass; else FragmentVelocityRatio with the model of the settings, the two-body limit flag on and
// the target block's material.
double FragmentVelocityRatioForCurrentTarget(const Celement& projectile, const Celement& fragment, double E,
                                             bool bypass);
// vf/vp for the production mechanism of the settings. material: the layer the reaction happens in (its
// first ingredient is the target nucleus; null: no centre-of-mass floor).
double FragmentVelocityRatio(const Celement& projectile, const Celement& fragment, double E, int model,
                             bool twoBodyLimit, const Compound* material, bool bypass);
// The model value with the pick-up and mirror-fragment rules.
double VelocityRatioByModel(const Celement& projectile, const Celement& fragment, double E, int model);

// Ref: J. Borrel, J. Galin et al., Z. Phys. A 314 (1983) 191; vf/vp = sqrt(1 - B (Mp - Mf) / (E Mf)).
double BorrelVelocityRatio(const Celement& projectile, const Celement& fragment, double E);
// Ref: D. J. Morrissey, Phys. Rev. C 39 (1989) 460; momentum loss of about 8 MeV per removed nucleon.
double MorrisseyVelocityRatio(const Celement& projectile, const Celement& fragment, double E);
// The nucleus of mass Ap - Af on the line from the projectile through the fragment, for fragments lighter
// than half the projectile; false (reference unchanged) otherwise.
bool SymmetricReferenceFragment(const Celement& projectile, const Celement& fragment, Celement& reference);
// Velocity factor of a fragment that picked up n nucleons at E.
double PickupVelocityFactor(const Celement& projectile, double n, double E);

} // namespace zefo
