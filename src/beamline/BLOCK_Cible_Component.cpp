/*
 * Gives one target plane its eight empty distributions; each call replaces them all, so pointers
 * to the earlier ones become invalid.
 */
#include "beamline/BLOCK_Cible_Component.h"

#include "numerics/distribution.h"

namespace zefo {

BLOCK_Cible_Component::BLOCK_Cible_Component(int bins) { CreateDistributions(bins); }

BLOCK_Cible_Component::~BLOCK_Cible_Component() = default;

void BLOCK_Cible_Component::CreateDistributions(int bins)
{
    for (auto& d : distributions)
        d = std::make_unique<distribution>(0.0, 0.0, bins);
}

} // namespace zefo
