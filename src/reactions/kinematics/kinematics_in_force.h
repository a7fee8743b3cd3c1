#pragma once
// The named forms of the kinematics models that read the contexts installed on this thread (the session's, or
// a test's) and forward to their explicit forms, which take the contexts as arguments. Only entry points
// above the calculation and tests call them; the layer check keeps this header out of every file below the
// session but the wrapper files.
#include "reactions/kinematics/fragment_velocity.h"
#include "reactions/kinematics/momentum_width.h"

namespace zefo {

// reactions/kinematics/fragment_velocity.h
double BorrelVelocityRatio(const Celement& projectile, const Celement& fragment, double E);
double MorrisseyVelocityRatio(const Celement& projectile, const Celement& fragment, double E);
// Model 5 with the pick-up and mirror rules, the options and the reaction in force: needs no prefragment
// model, so the reaction models below the transport (abrasion-fission regions) call it.
double VelocityRatioDJM(const Celement& projectile, const Celement& fragment, double E);

// reactions/kinematics/momentum_width.h
// The same with the [Momentum] "Sigma0" option in force as sigma0.
double GoldhaberMomentumWidth(double Ap, double Af);
double CorrectedSigma0(int correction, double sigma0, const Celement& nucleus, bool check);
double EvaporationResidueMomentumWidth(const Celement& compound, const Celement& residue, double Estar);
double RelativeWidthFromEnergyWidth(const Celement& ion, double E, double dp);

} // namespace zefo
