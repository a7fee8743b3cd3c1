/*
 * Small pure rules behind two settings dialogs: each function works only on its arguments, so
 * order of calls does not matter except that the number from FailedDataFitCondition feeds
 * DataFitConditionText. Line kinds pass through DataFitLineKind before use.
 */
#include "resultplots/batch_datafit_settings.h"

#include "base/number_text.h"
#include "resultplots/target_wedge_settings.h"

#include <algorithm>

namespace zefo {

void ClampBatchCorner(int& Z, int& N)
{
    Z = std::clamp(Z, 1, kBatchChartMaxZ);
    N = std::clamp(N, 0, kBatchChartMaxN);
}

BatchRectangle BatchRectangleOf(const s_batch_options& b)
{
    return {std::min(b.Z1, b.Z2), std::min(b.N1, b.N2), std::max(b.Z1, b.Z2), std::max(b.N1, b.N2)};
}

int FailedDataFitCondition(const DataFitConditions& c)
{
    if (c.mechanism != 0)
        return 1;
    if (c.crossSectionMethod != 0)
        return 2;
    if (c.userCrossSections < 2)
        return 3;
    if (c.userFileShown != 1)
        return 4;
    return 0;
}

std::string DataFitConditionText(int condition)
{
    return StringPrintf("Error! It is impossible to make analysis! See condition #%d", condition);
}

// Also guards the name table below: an unchecked kind such as 7 would index past its five entries.
int DataFitLineKind(int stored) { return stored >= 0 && stored < kDataFitLineKinds ? stored : 0; }

const char* DataFitLineKindName(int kind)
{
    static constexpr const char* kNames[kDataFitLineKinds] = {"Z", "A", "N", "N-Z", "N-2Z"};
    return kNames[DataFitLineKind(kind)];
}

std::string DataFitLineText(int kind, int value) { return StringPrintf("%s = %d", DataFitLineKindName(kind), value); }

int DataFitLowestZ(int lowestZ, int lineKind, int lineValue, int projectileZ)
{
    // The line limit must come before the range check: with lowest Z 20, line Z = 11 and
    // projectile Z 18 the result is 11, whereas the reverse order would give 1.
    if (DataFitLineKind(lineKind) == 0)
        lowestZ = std::min(lowestZ, lineValue);
    if (lowestZ < 1 || lowestZ > projectileZ)
        lowestZ = 1;
    return lowestZ;
}

void FinishDataFitRanges(s_datafit_options& s)
{
    FinishScanRange(s.Emin, s.Emax, s.E_N);
    FinishScanRange(s.Smin, s.Smax, s.S_N);
}

} // namespace zefo
