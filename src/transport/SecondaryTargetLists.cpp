#include "transport/SecondaryTargetLists.h"

#include "transport/CalculationState.h"
#include "base/made_on_first_use.h"

namespace zefo {

void SecondaryTargetLists::FlushAll()
{
    for (P2calcArray& list : arrivals)
        list.Flush();
    for (D2calcArray& list : produced)
        list.Flush();
}

SecondaryTargetLists& CurrentSecondaryTargetLists(CalculationState& state)
{
    return MadeOnFirstUse(state.secondaryTargetLists);
}

} // namespace zefo
