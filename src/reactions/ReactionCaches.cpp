#include "reactions/ReactionCaches.h"

#include "numerics/distribution.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

namespace zefo {

ReactionCaches::ReactionCaches() = default;
ReactionCaches::~ReactionCaches() = default;

bool MadeByFissionSources(ReactionCaches& caches, int mechanism, int regionMask, const Celement& nucleus)
{
    std::array<FissileNucleus*, 3> sources{};
    if (mechanism == 3)
        sources[0] = caches.fissionCaches[kCoulombFissionCache].get();
    else if (mechanism == 2)
        sources[0] = caches.fissionCaches[kFusionFissionCache].get();
    else if (mechanism >= 4 && mechanism <= 6)
        for (std::size_t k = 0; k < sources.size(); ++k)
            sources[k] = caches.fissionCaches[kAbrasionFissionLowCache + k].get();
    for (std::size_t k = 0; k < sources.size(); ++k) {
        auto* source = dynamic_cast<FissionCS*>(sources[k]);
        if (!source || (regionMask & (1 << k)) == 0)
            continue;
        if (source->FragmentCS(nucleus.GetZ(), nucleus.GetN(), false) > 0.0)
            return true;
        // An excited fragment that emits nucleons is made too, even when nothing of it survives.
        if (source->evaporatedMassMatrix && source->evaporatedMassMatrix->Get(nucleus.GetZ(), nucleus.GetN(), true) > 0.0)
            return true;
    }
    return false;
}

} // namespace zefo
