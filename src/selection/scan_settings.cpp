#include "selection/scan_settings.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"

#include <algorithm>

namespace zefo {

namespace {
constexpr double kSecondaryReactionsAlwaysAbove_MeVu = 200.0;
}

ScanRectangle ScanRectangleOf(int firstZ, int firstN, int secondZ, int secondN)
{
    return {std::min(firstZ, secondZ), std::min(firstN, secondN), std::max(firstZ, secondZ),
            std::max(firstN, secondN)};
}

ScanRectangle ScanRectangleOf(const ScanArea::Record& area)
{
    return ScanRectangleOf(area[ScanArea::kFirstZ], area[ScanArea::kFirstN], area[ScanArea::kSecondZ],
                           area[ScanArea::kSecondN]);
}

std::vector<BLOCK*> GasFilledSeparatorsAfterStripper(const BeamLine& line)
{
    std::vector<BLOCK*> found;
    const BLOCK* stripper = line.StripperAsBlock();
    for (BLOCK* b = NextEnabledBlock(stripper ? stripper : line.head()); b; b = NextEnabledBlock(b))
        if (b->GetKind() == blockkind::kGasFS)
            found.push_back(b);
    return found;
}

int OptimalTargetSecondaryReactions(int secondaryReactionsOption, double projectileEnergy_MeVu)
{
    if (projectileEnergy_MeVu > kSecondaryReactionsAlwaysAbove_MeVu)
        return 1;
    return secondaryReactionsOption;
}

std::optional<ScanRangeFault> CheckScanRange(ScanRangeField minimum, ScanRangeField maximum, const char* unit)
{
    const ScanRangeField cells[2] = {minimum, maximum};
    for (int i = 0; i < 2; ++i)
        if (cells[i].value < 0.0)
            return ScanRangeFault{i, StringPrintf("%s = %g %s is negative: give a value of 0 %s or more.", cells[i].name,
                                                  cells[i].value, unit, unit)};
    if (minimum.value > maximum.value)
        return ScanRangeFault{0, StringPrintf("%s = %g %s lies above %s = %g %s: give the smaller value as %s.",
                                              minimum.name, minimum.value, unit, maximum.name, maximum.value, unit,
                                              minimum.name)};
    return std::nullopt;
}

} // namespace zefo
