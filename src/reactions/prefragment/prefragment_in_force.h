#pragma once
// The named forms of the prefragment models that read the contexts installed on this thread (the session's,
// or a test's) and forward to their explicit forms, which take the contexts as arguments. Only entry points
// above the calculation and tests call them; the layer check keeps this header out of every file below the
// session but the wrapper files.
#include "reactions/prefragment/electromagnetic_excitation.h"
#include "reactions/prefragment/excitation_models.h"
#include "reactions/prefragment/prefragment_search.h"
#include "reactions/prefragment/thermalization.h"

namespace zefo {

// reactions/prefragment/electromagnetic_excitation.h
// The same for the reaction in force (its beam and target material); nothing without them.
void EMExcitationSpectrum(distribution& d, double energy_MeVu, double upper_MeV);
// The same for the options and the reaction in force.
bool FissionProbabilityVsExcitation(const EvaporationRunControl* window, distribution& d, double energy_MeVu,
                                    double upper_MeV);

// reactions/prefragment/excitation_models.h
// The same for the current projectile. holeDepth -1: the [Excitation] "Hole Depth" option; temperature -1:
// [Excitation] "MeanTemperature"; null coefficients: the record of the [Excitation] options in force.
void PrefragmentExcitationGaimard(Fireball& fireball, const Celement& prefragment, double& mean,
                                  double& sigma, double holeDepth, bool thermalize);
void PrefragmentExcitationParametrised(Fireball& fireball, const Celement& prefragment, double& mean,
                                       double& sigma, const s_excitation_coefficients* coefficients,
                                       bool thermalize);
void PrefragmentExcitationExponential(Fireball& fireball, const Celement& prefragment, double& mean,
                                      double& sigma, double temperature, bool thermalize);

// reactions/prefragment/prefragment_search.h
// The search with the settings and the reaction in force. The evaporation settings are guarded for the
// call: the 1n, 1p and alpha switches are on during it and every setting is back afterwards. Returns the
// prefragment mass; prefragment receives the nucleus.
double BuildDecayDaughters(Fireball& fireball, const Celement& fragment, Celement& prefragment);
PrefragmentSearchResult BuildDecayDaughters(const PrefragmentSearchSettings& settings, Fireball& fireball,
                                            const Celement& fragment);

// reactions/prefragment/thermalization.h
// The same for the current projectile with the [Excitation] "ThermaTimeCoef" of the options in force.
double ThermalizationFactor(double E, int A, double R1, double R2);

} // namespace zefo
