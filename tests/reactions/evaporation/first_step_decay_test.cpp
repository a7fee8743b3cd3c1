#include "reactions/evaporation/evaporation_in_force.h"
#include "reactions/evaporation/first_step_decay.h"

#include "nucdata/Celement.h"
#include "reactions/evaporation/SCelement.h"
#include "reactions/evaporation/level_density.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

using namespace zefo;

// The shares of the first step are those of a decay step of the same nucleus: fission competes in a hot
// uranium, not in lead; far above the limiting temperature tin breaks up.
TEST(FirstStepDecay, SharesFollowTheDecayStepOfTheCompound)
{
    test::InstalledSession state;
    const DecayWidthSettings settings = DecayWidthSettingsFrom(state.state().options);
    struct Row { const char* what; int Z, N; double E; double fissionLow, fissionHigh, breakupLow; };
    const Row rows[] = {
        {"238U at 30 MeV: fission competes", 92, 146, 30.0, 0.2, 0.8, 0.0},
        {"208Pb at 30 MeV: no fission", 82, 126, 30.0, 0.0, 1e-6, 0.0},
        {"120Sn far above the break-up temperature", 50, 70, 0.0, 0.0, 1.0, 0.999},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Celement nucleus(row.Z, row.N, 0, 1);
        double E = row.E;
        if (E == 0.0)
            E = ExcitationForTemperature(settings.levelDensity, nucleus,
                                         BreakupTemperature(settings, nucleus.GetA()) + 3.0, false);
        const FirstStepDecayRecord r = FirstStepDecay(settings, nucleus, E, 0);
        ASSERT_GT(r.total, 0.0);
        EXPECT_NEAR(r.evaporation + r.fission + r.breakup, r.total, 1e-12 * r.total);
        EXPECT_GE(r.fission / r.total, row.fissionLow);
        EXPECT_LE(r.fission / r.total, row.fissionHigh);
        EXPECT_GE(r.breakup / r.total, row.breakupLow);
        SCelement reference(settings, nucleus, 0);
        reference.DecayStep(settings, E, 2);
        EXPECT_NEAR(r.fission / r.total, reference.branching(kChannelFission), 1e-9);
        EXPECT_NEAR(r.breakup / r.total, reference.branching(kChannelBreakup), 1e-9);
    }
}

// The fission barrier falls with the angular momentum: a spinning uranium fissions more. No excitation, no
// decay: the record stays zero, so callers give all-zero shares instead of dividing by 0.
TEST(FirstStepDecay, AngularMomentumAndEmptyExcitation)
{
    test::InstalledSession state;
    const DecayWidthSettings settings = DecayWidthSettingsFrom(state.state().options);
    const Celement uranium(92, 146, 0, 1);
    const FirstStepDecayRecord cold = FirstStepDecay(settings, uranium, 30.0, 0);
    const FirstStepDecayRecord spinning = FirstStepDecay(settings, uranium, 30.0, 40);
    EXPECT_GT(spinning.fission / spinning.total, cold.fission / cold.total);
    for (const double E : {0.0, -5.0}) {
        const FirstStepDecayRecord none = FirstStepDecay(settings, uranium, E, 0);
        EXPECT_EQ(none.total, 0.0);
        EXPECT_EQ(none.evaporation + none.fission + none.breakup, 0.0);
    }
}
