#include "views/TDynamicPlotMenuAttr.h"

#include "beamline/BLOCK.h"
#include "beamline/block_walkers.h"

namespace zefo {

TDynamicPlotMenuAttr::TDynamicPlotMenuAttr(BLOCK* block, int id)
    : text(std::string(block->GetName()) + " selection plot"), name(block->GetName()), id(id),
      enabled(block->IsEnabled() && !IsAfterFaradayCup(block) ? 1 : 0), block(block)
{
}

} // namespace zefo
