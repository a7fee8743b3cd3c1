#include "beamline/line_charge_states.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/reaction_mechanism.h"
#include "options/s_option.h"

#include <algorithm>
#include <vector>

namespace zefo {

namespace {


// The enabled blocks behind the stripper (behind the head when the line has none).
BLOCK* firstEnabledBehindStripper(const BeamLine& line)
{
    const BLOCK* stripper = line.StripperAsBlock();
    return NextEnabledBlock(stripper ? stripper : line.head());
}

// Z - Q that every optical block starts from: the beam's own when the beam is the product, else fully
// stripped.
int defaultChargeOffset(const s_option& option, const BeamLine& line)
{
    const Cproj* beam = line.Beam();
    if (option.Mechanism_Reaction != kMechanismIsol || !beam)
        return 0;
    return beam->GetZ() - beam->GetQ();
}

} // namespace

std::vector<int> ResizeChargeStateArrays(const s_option& option, BeamLine& line)
{
    int rigidityBlocks = 0;
    for (BLOCK* b = firstEnabledBehindStripper(line); b; b = NextEnabledBlock(b)) {
        if (!b->IsOptic())
            continue;
        auto* optic = static_cast<BLOCK_Optic*>(b);
        if (b->IsOpticalElement())
            optic->SetChargeStateIndex(rigidityBlocks++);
        else
            optic->SetChargeStateIndex(std::max(rigidityBlocks - 1, 0));
    }

    std::vector<int> table = option.blockChargeOffsets;
    const auto n = static_cast<std::size_t>(std::max(rigidityBlocks, 1));
    if (table.size() != n)
        table.assign(n, 0);
    const int offset = defaultChargeOffset(option, line);
    table[0] = offset;

    std::size_t i = 0;
    for (BLOCK* b = firstEnabledBehindStripper(line); b; b = NextEnabledBlock(b)) {
        if (!b->IsOptic())
            continue;
        auto* optic = static_cast<BLOCK_Optic*>(b);
        if (option.Display_ChargeState != 1)
            optic->SetChargeState(offset);
        if (b->IsOpticalElement())
            table[i++] = optic->GetChargeState();
    }
    return table;
}

void ApplyChargeStatesToBlocks(std::vector<int>& table, BeamLine& line)
{
    Creglage* fragment = line.SettingFragment();
    if (!fragment)
        return;
    fragment->SizeChargeStates();
    std::size_t i = 0;
    for (BLOCK* b = firstEnabledBehindStripper(line); b && i < table.size();
         b = NextEnabledBlock(b)) {
        if (!b->IsOpticalElement())
            continue;
        const int q = static_cast<int>(i) < fragment->GetChargeStateCount()
                          ? fragment->GetChargeState(static_cast<int>(i))
                          : fragment->GetZ();
        const int zMinusQ = fragment->GetZ() - q;
        table[i++] = zMinusQ;
        static_cast<BLOCK_Optic*>(b)->SetChargeState(zMinusQ);
    }
}

void SaveBlockValue(BLOCK_Optic& block) { block.SetSavedChargeState(block.GetChargeState()); }

void RestoreBlockSavedValue(BLOCK_Optic& block) { block.SetChargeState(block.GetSavedChargeState()); }

int RigidityBlocksBefore(const BLOCK* block)
{
    int count = 0;
    for (BLOCK* b = firstEnabledBehindStripper(block->Line()); b && b != block; b = NextEnabledBlock(b))
        if (b->IsOpticalElement())
            ++count;
    return count;
}

} // namespace zefo
