#pragma once
// The expensive reaction results the program keeps between calculations, with the snapshots of what they
// were made from: per kind of on-demand evaporation run (0 abrasion-ablation of the projectile, 1 the
// fusion-residue compound) the run and its settings snapshot, and the keys of the five fission caches. A
// result is reused while its snapshot still matches the state and rebuilt otherwise. Slots are empty until
// a calculation fills them.
#include "reactions/evaporation/AAcompare.h"
#include "reactions/fission/FissionCompare.h"

#include <array>
#include <memory>

namespace zefo {

class FissileNucleus;
class ManagementAbrationAblation;

struct ReactionCaches {
    ReactionCaches();
    ~ReactionCaches();
    ReactionCaches(const ReactionCaches&) = delete;
    ReactionCaches& operator=(const ReactionCaches&) = delete;

    std::array<AAcompare, 2> evaporationSnapshots;
    std::array<std::unique_ptr<ManagementAbrationAblation>, 2> evaporationManagers;
    // The keys of the five fission caches, by FissionCache; made by the main window's set-up, or on first
    // use (transport/CalculationState.h FissionKeyOfMechanism).
    std::array<std::unique_ptr<FissionCompare>, kFissionCaches> fissionKeys;
    // The fissioning nuclei with their fragment tables, by FissionCache, kept under those keys; empty until
    // the fission branches of the cross-section model fill them.
    std::array<std::unique_ptr<FissileNucleus>, kFissionCaches> fissionCaches;
};

} // namespace zefo
