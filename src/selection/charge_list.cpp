#include "selection/charge_list.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"

namespace zefo {

std::vector<std::string> ChargeListLines(const BeamLine& line, const Creglage& fragment)
{
    std::vector<std::string> lines;
    const BLOCK* stripper = line.StripperAsBlock();
    for (BLOCK* b = NextEnabledBlock(stripper ? stripper : line.head()); b; b = NextEnabledBlock(b)) {
        if (!b->IsOpticalElement())
            continue;
        const int index = static_cast<const BLOCK_Optic*>(b)->GetChargeStateIndex();
        const int q = index >= 0 && index < fragment.GetChargeStateCount() ? fragment.GetChargeState(index)
                                                                             : fragment.GetZ();
        lines.push_back(StringPrintf("%d+ ", q) + StringPrintf("  %s", b->GetName()));
    }
    if (lines.empty())
        lines.emplace_back(kNoChargeStatesLine);
    return lines;
}

std::string ChargeStatesText(const Creglage& fragment, std::size_t limit)
{
    std::string text;
    for (int i = 0; i < fragment.GetChargeStateCount() && text.size() <= limit; ++i)
        text += StringPrintf("%d+ ", fragment.GetChargeState(i));
    return text;
}

bool TakeNucleusWithOptionChargeStates(Creglage& fragment, const Celement& nucleus)
{
    if (fragment.SameNucleus(nucleus))
        return false;
    fragment.AssignFullyStripped(nucleus);
    fragment.SetChargeStatesFromOptions();
    return true;
}

} // namespace zefo
