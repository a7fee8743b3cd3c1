#pragma once
// 48Ca at 140 MeV/u on beryllium as the reaction in force of a session with the installation data.
#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "reaction_fixture.h"
#include "support/installed_session.h"

namespace zefo::test {

struct CalciumOnBeryllium {
    InstalledSession installed;
    ReactionInForce reaction{installed.state(), 20, 28, 140.0, 4};
    ReactionPartners partners = CurrentReactionPartners();
    Options& options() { return installed.state().options; }
    ProgramOptionValues& values() { return options().values; }
};

} // namespace zefo::test
