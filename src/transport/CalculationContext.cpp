/*
 * Binds the options, numeric services, nuclear data, line set-up and run state by reference and
 * copies two choices, mechanism and secondaryReactions, out of the options. WithMechanism derives
 * variants that differ in those two integers alone and go on working in the same set-up and state.
 * line() and beam() look into the set-up at each call, so they follow its changes.
 */
#include "transport/CalculationContext.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "numerics/NumericServices.h"
#include "options/Options.h"
#include "transport/CalculationState.h"

namespace zefo {

CalculationContext::CalculationContext(const Options& options_, NumericServices& numerics_,
                                       NuclearData& nuclear_,
                                       LineSetup& setup_, CalculationState& state_)
    : options(options_), numerics(numerics_), nuclear(nuclear_), setup(setup_), state(state_),
      mechanism(options_.option.Mechanism_Reaction),
      secondaryReactions(options_.values.SecReactions_SecondaryReactions)
{
}

CalculationContext CalculationContext::WithMechanism(int otherMechanism) const
{
    // Passes this context's own switch, not the options', so an earlier override survives.
    return WithMechanism(otherMechanism, secondaryReactions);
}

CalculationContext CalculationContext::WithMechanism(int otherMechanism, int otherSecondaryReactions) const
{
    CalculationContext other(*this);
    other.mechanism = otherMechanism;
    other.secondaryReactions = otherSecondaryReactions;
    return other;
}

BeamLine& CalculationContext::line() const { return CurrentBeamLine(setup); }

const Celement* CalculationContext::beam() const { return setup.projectile.get(); }

} // namespace zefo
