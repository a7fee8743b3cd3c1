#pragma once
// A session whose reaction is a given beam on a given target material, for the prefragment models.
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "session/Session.h"

#include <optional>

namespace zefo::test {

// Installs the beam (Zp, Np at E MeV/u) and a target of the element Zt as the reaction in force of session.
class ReactionInForce {
public:
    ReactionInForce(Session& session, int Zp, int Np, double energy_MeVu, int Zt)
        : beam(Zp, Np, Zp, energy_MeVu, 1.0, Cproj::kPnA), target(LayerDefaults{}, Zt, 1000.0, 0)
    {
        session.nuclear.reactionPartners = [this] {
            ReactionPartners partners;
            partners.beam = &beam;
            partners.target = &target;
            return partners;
        };
    }
    Cproj beam;
    Compound target;
};

} // namespace zefo::test
