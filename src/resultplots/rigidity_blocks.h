#pragma once
// The enabled rigidity blocks behind a block, in line order: the blocks a scan or an optimisation sets and
// gives back after the stripper (or a separator).
#include "beamline/BLOCK_Optic.h"
#include "beamline/block_walkers.h"

#include <vector>

namespace zefo {

// The rigidity blocks after the block (itself excluded); with stopAtCup none behind an enabled Faraday cup.
// A null block gives none.
inline std::vector<BLOCK_Optic*> RigidityBlocksAfter(BLOCK* block, bool stopAtCup)
{
    std::vector<BLOCK_Optic*> blocks;
    for (BLOCK* b = block ? NextRigidityBlock(NextEnabledBlock(block), stopAtCup) : nullptr; b;
         b = NextRigidityBlock(NextEnabledBlock(b), stopAtCup))
        if (auto* optic = dynamic_cast<BLOCK_Optic*>(b))
            blocks.push_back(optic);
    return blocks;
}

} // namespace zefo
