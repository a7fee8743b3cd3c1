#pragma once
// The beam and the production target of the quantities that depend on the reaction (Q values, the
// projectile test, the reaction models' entrance channel). The line set-up owns them; code below it gets
// them as an argument, or through the source the session installs in the nuclear data.
#include "nucdata/Celement.h"

#include <optional>

namespace zefo {

class Compound;
class Cproj;
struct NuclearData;

struct ReactionPartners {
    const Cproj* beam = nullptr;            // the primary beam; not owned
    // The target block's material; not owned. Not const: abrasion-ablation makes it choose its main
    // ingredient anew.
    Compound* target = nullptr;
    // The production target as a nucleus: the first element of the target material, or the fusion
    // system's target before the line has a target block.
    std::optional<Celement> targetNucleus;
    // The compound nucleus of the beam's fusion with the target, the fissioning nucleus of fusion-fission;
    // not owned, null when there is no fusion system.
    const Celement* compoundNucleus = nullptr;
};

// The partners that the source installed in data gives: empty when none is installed.
ReactionPartners ReactionPartnersOf(const NuclearData& data);

} // namespace zefo
