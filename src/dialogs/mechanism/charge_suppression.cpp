#include "dialogs/mechanism/charge_suppression.h"

#include "options/ProgramOptionValues.h"

namespace zefo {

ChargeSuppressionCutoffs CutoffsOf(const ProgramOptionValues& values)
{
    return {values.ChargeSuppression_FragmentIndivid, values.ChargeSuppression_FragmentTotal,
            values.ChargeSuppression_BeamIndivid, values.ChargeSuppression_BeamTotal};
}

void StoreCutoffs(ProgramOptionValues& values, const ChargeSuppressionCutoffs& cutoffs)
{
    values.ChargeSuppression_FragmentIndivid = cutoffs[0];
    values.ChargeSuppression_FragmentTotal = cutoffs[1];
    values.ChargeSuppression_BeamIndivid = cutoffs[2];
    values.ChargeSuppression_BeamTotal = cutoffs[3];
}

std::optional<int> FirstCutoffOutsideRange(const ChargeSuppressionCutoffs& cutoffs)
{
    for (int i = 0; i < static_cast<int>(cutoffs.size()); ++i)
        if (!(cutoffs[i] > 0.0 && cutoffs[i] < 1.0))   // a NaN is outside too
            return i;
    return std::nullopt;
}

} // namespace zefo
