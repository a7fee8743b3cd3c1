#include "dialogs/fission/calculated_cross_sections.h"

#include "reactions/ReactionCaches.h"
#include "reactions/evaporation/AAcompare.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/fission/FissionCompare.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"

namespace zefo {

CalculatedCrossSections CalculatedCrossSectionsOf(ReactionCaches& caches, const AAcompare& now,
                                                  const FissionKeyInputs& inputs, int mechanism)
{
    CalculatedCrossSections result;
    if (mechanism == 0 || mechanism == 1) {
        const std::size_t slot = static_cast<std::size_t>(mechanism);
        ManagementAbrationAblation* run = caches.evaporationManagers[slot].get();
        AAcompare kept = caches.evaporationSnapshots[slot];   // compared without refreshing the cache's own
        if (!run || !AAcompare::Matches(kept, now, false) || run->GetCount() <= 0)
            return result;
        result.kind = CalculatedCrossSections::Kind::Evaporation;
        for (const AbraAbla* a = run->head(); a; a = a->next)
            result.nuclei.push_back({a->GetZ(), a->GetN(), a->residualCS});
        return result;
    }
    const int cache = FissionCacheOfMechanism(mechanism);
    if (cache < 0)
        return result;
    auto* fission = dynamic_cast<FissionCS*>(caches.fissionCaches[static_cast<std::size_t>(cache)].get());
    FissionCompare* key = caches.fissionKeys[static_cast<std::size_t>(cache)].get();
    if (!fission || !key || !key->Matches(fission, false, inputs) || !fission->matricesDone ||
        fission->fragmentCount <= 0)
        return result;
    result.kind = CalculatedCrossSections::Kind::Fission;
    result.fissioningZ = fission->GetZ();
    result.fissioningN = fission->GetN();
    result.fragment = [fission](int Z, int N) {
        const double cs = fission->FragmentCS(Z, N, false);
        return cs > 0.0 ? cs : 0.0;
    };
    return result;
}

} // namespace zefo
