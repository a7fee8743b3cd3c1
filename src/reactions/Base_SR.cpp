#include "reactions/Base_SR.h"

#include "transport/CalculationState.h"

#include <memory>

namespace zefo {

double Base_SR::FactorAtTargetThickness(const Celement& nucleus, bool check)
{
    (void)nucleus;
    (void)check;
    return 1.0;
}

Base_SR& SecondaryReactionCurves()
{
    if (!CurrentCalculationState().secondaryReactionCurves)
        CurrentCalculationState().secondaryReactionCurves = std::make_unique<Base_SR>(1);
    return *CurrentCalculationState().secondaryReactionCurves;
}

} // namespace zefo
