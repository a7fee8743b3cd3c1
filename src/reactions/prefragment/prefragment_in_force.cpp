// The named forms of the prefragment models that work on the state in force. Each reads the installed
// contexts once and forwards to its explicit form, which takes them as arguments: entry points and tests on
// an installed session may call these; calculation code passes the contexts it was given.
#include "base/missing_value.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "numerics/interpolation.h"
#include "numerics/math_functions.h"
#include "numerics/units.h"
#include "options/Options.h"
#include "options/ProgramOptionValues.h"
#include "options/current_option_calls.h"
#include "platform/user_hooks.h"
#include "reactions/prefragment/EvaporationSettingsGuard.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "reactions/prefragment/electromagnetic_excitation.h"
#include "reactions/prefragment/excitation_models.h"
#include "reactions/prefragment/thermalization.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace zefo {

// Fireball
bool Fireball::IsCurrent() const { return IsCurrent(CurrentReactionPartners()); }

void Fireball::Update()
{
    const ReactionPartners partners = CurrentReactionPartners();
    if (partners.beam && partners.target)
        Update(*partners.beam, *partners.target);
}

// electromagnetic_excitation
void EMExcitationSpectrum(distribution& d, double energy_MeVu, double upper_MeV)
{
    const ReactionPartners partners = CurrentReactionPartners();
    if (partners.beam && partners.target)
        EMExcitationSpectrum(d, *partners.beam, *partners.target, energy_MeVu, upper_MeV);
}

bool FissionProbabilityVsExcitation(const EvaporationRunControl* window, distribution& d, double energy_MeVu,
                                    double upper_MeV)
{
    EvaporationReaction reaction;
    reaction.partners = CurrentReactionPartners();
    return FissionProbabilityVsExcitation(window, d, energy_MeVu, upper_MeV, CurrentOptions(), reaction);
}

// thermalization
double ThermalizationFactor(double E, int A, double R1, double R2)
{
    const Cproj* beam = CurrentReactionPartners().beam;
    return ThermalizationFactor(E, A, R1, R2, beam ? beam->GetA() : 0, beam ? beam->GetEnergy() : 0.0,
                                CurrentOptions().values.Excitation_ThermaTimeCoef);
}

} // namespace zefo
