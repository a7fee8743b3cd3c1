#include "beamline/line_retune.h"

#include "beamline/block_walkers.h"

namespace zefo {

int RetuneRigidityBlocksAfter(BLOCK& block, const std::function<void(BLOCK&)>& tune)
{
    int tuned = 0;
    for (BLOCK* b = NextRigidityBlock(&block, false); b; b = NextRigidityBlock(NextEnabledBlock(b), false)) {
        tune(*b);
        ++tuned;
    }
    return tuned;
}

} // namespace zefo
