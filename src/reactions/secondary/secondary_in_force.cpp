// The named forms of the secondary-reaction curve store that read the options and reaction partners
// installed on this thread: entry points and tests on an installed session may call these; calculation
// code passes the inputs it was given.
#define ZEFO_IN_FORCE_DEFINITIONS   // this file defines the members that read the contexts in force
#include "nucdata/Compound.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"
#include "reactions/secondary/Base_SR.h"

namespace zefo {

namespace {

// The inputs of the session in force.
SecondaryReactionInputs secondaryInputsInForce()
{
    return SecondaryReactionInputsOf(CurrentOptions(), CurrentReactionPartners());
}

} // namespace

int Base_SR::Add(const Celement& nucleus, const distribution& curve)
{
    return Add(nucleus, curve, secondaryInputsInForce());
}

int Base_SR::FindNucleus(const Celement& nucleus, bool check)
{
    if (!check)   // nothing of the session is read
        return FindNucleus(nucleus, false, SecondaryReactionInputs{});
    return FindNucleus(nucleus, check, secondaryInputsInForce());
}

double Base_SR::FactorAtTargetThickness(const Celement& nucleus, bool check)
{
    // An empty store that is not checked answers without reading the session.
    if (!check && m_last < 0)
        return 1.0;
    return FactorAtTargetThickness(nucleus, check, secondaryInputsInForce());
}

double Base_SR::FactorAt(int index)
{
    const Compound* target = CurrentReactionPartners().target;
    return FactorAt(index, target ? target->GetThicknessUnit3() : 0.0);
}

} // namespace zefo
