// The named forms of the kinematics models that work on the state in force. Each reads the installed
// contexts once and forwards to its explicit form, which takes them as arguments: entry points and tests on
// an installed session may call these; calculation code passes the contexts it was given.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "reactions/kinematics/kinematics_in_force.h"

#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "reactions/evaporation/level_density.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "reactions/kinematics/convolution_momentum.h"
#include "reactions/kinematics/fragment_models.h"
#include "reactions/kinematics/fragment_velocity.h"
#include "reactions/kinematics/momentum_width.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// The models without objects on the options, nuclear data and reaction partners in force.
FragmentModels fragmentModelsInForce()
{
    return FragmentModelsWithoutObjects(CurrentOptions(), CurrentNuclearData(), CurrentReactionPartners());
}

} // namespace

// fragment_velocity
double BorrelVelocityRatio(const Celement& projectile, const Celement& fragment, double E)
{
    const FragmentModels models = fragmentModelsInForce();
    return BorrelVelocityRatio(models.settings.velocity, projectile, fragment, BareMassOf(models, projectile),
                               BareMassOf(models, fragment), E);
}

double MorrisseyVelocityRatio(const Celement& projectile, const Celement& fragment, double E)
{
    const FragmentModels models = fragmentModelsInForce();
    return MorrisseyVelocityRatio(models.settings.velocity, projectile, fragment,
                                  BareMassOf(models, projectile), BareMassOf(models, fragment), E);
}

double VelocityRatioDJM(const Celement& projectile, const Celement& fragment, double E)
{
    return VelocityRatioDJM(fragmentModelsInForce(), projectile, fragment, E);
}

// momentum_width
double GoldhaberMomentumWidth(double Ap, double Af)
{
    return GoldhaberMomentumWidth(CurrentOptions().values.Momentum_Sigma0, Ap, Af);
}

double CorrectedSigma0(int correction, double sigma0, const Celement& nucleus, bool check)
{
    return CorrectedSigma0(fragmentModelsInForce(), correction, sigma0, nucleus, check);
}

double EvaporationResidueMomentumWidth(const Celement& compound, const Celement& residue, double Estar)
{
    const LevelDensitySettings settings = LevelDensitySettingsFrom(CurrentOptions().values);
    return EvaporationResidueMomentumWidth(CurrentNuclearData(), CurrentOptions().option, settings, compound,
                                           residue, Estar);
}

double RelativeWidthFromEnergyWidth(const Celement& ion, double E, double dp)
{
    return RelativeWidthFromEnergyWidth(CurrentOptions(), CurrentNuclearData(), ion, E, dp,
                                        CurrentOptions().option.Momentum_Asymmetry);
}

} // namespace zefo
