#pragma once
// Distributions of the excitation energy E* of a prefragment after abrasion, besides the geometric model of
// the fireball itself: the convolution of hole energies (Gaimard and Schmidt), a Gaussian whose mean and
// width are polynomials of the removed nucleons or of the prefragment's mass, and the Gamma distribution of
// dA exponential terms of one temperature. Each fills the fireball's excitation distribution and gives its
// mean and standard deviation; with thermalize the fireball thermalizes the distribution first, and the
// moments are those of the thermalized distribution.
//
// The removed nucleons are dA = |Ap - A| with Ap the projectile's mass number; a prefragment with the
// projectile's mass number and another Z counts as A = Ap - 1. Energies and temperatures in MeV.
#include "reactions/evaporation/s_excitation_coefficients.h"

namespace zefo {

class Celement;
class Fireball;
class distribution;

struct ExcitationMoments {
    double mean = 0.0;    // MeV
    double sigma = 0.0;   // MeV
};

// The removed nucleons of the prefragment made from the projectile.
int RemovedNucleons(const Celement& projectile, const Celement& prefragment);

// The convolution model for the hole depth (MeV).
ExcitationMoments PrefragmentExcitationGaimard(const Celement& projectile, Fireball& fireball,
                                               const Celement& prefragment, double holeDepth_MeV,
                                               bool thermalize);
// The parametrised Gaussian model with the coefficient record.
ExcitationMoments PrefragmentExcitationParametrised(const Celement& projectile, Fireball& fireball,
                                                    const Celement& prefragment,
                                                    const s_excitation_coefficients& coefficients,
                                                    bool thermalize);
// The exponential model at the temperature T (MeV; not positive: 1 MeV).
ExcitationMoments PrefragmentExcitationExponential(const Celement& projectile, Fireball& fireball,
                                                   const Celement& prefragment, double T_MeV,
                                                   bool thermalize);

// The excitation of a prefragment abraded by a single target nucleon (a hydrogen target, Glauber abrasion):
// each of the dA struck nucleons leaves a hole and starts a cascade whose secondaries leave more, an energy
// of exponential distribution with the mean excitation measured per abraded nucleon, hole energies and
// final-state interactions together (kStruckNucleonExcitation_MeV); the sum over dA is the exponential
// model's Gamma distribution at that mean.
inline constexpr double kStruckNucleonExcitation_MeV = 27.0;
ExcitationMoments PrefragmentExcitationStruckNucleons(const Celement& projectile, Fireball& fireball,
                                                      const Celement& prefragment, bool thermalize);

// The frictional spectator interaction on top of the hole energies of the models above: participant
// nucleons scattered into the spectator deposit energy along its chord. In half of the collisions the
// prefragment takes twice the friction energy (MeV; the geometric model's mean friction, k1 Cp + k2 Cp Ct),
// in the other half none: excitation becomes the even mixture of itself and itself shifted by that energy,
// over the range of both. work: scratch space (its contents are overwritten). Returns the mixture's
// moments from those of the hole energies: mean + friction, sigma^2 + friction^2.
ExcitationMoments AddFrictionalSpectatorExcitation(distribution& excitation, const ExcitationMoments& holes,
                                                   double friction_MeV, distribution& work);

} // namespace zefo
