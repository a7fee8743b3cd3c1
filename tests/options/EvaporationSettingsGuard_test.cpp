#include "options/EvaporationSettingsGuard.h"

#include "options/Options.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zefo;

namespace {

// A group unlike the defaults in every field.
EvaporationSettingsGroup unusualGroup()
{
    EvaporationSettingsGroup group;
    group.NPevaporation = 48;
    group.stateDensityMode = 0;
    group.modeManual = 1;
    group.tunnelling = 0;
    group.evaporationVelocity = 1;
    group.takeAccountUnstable = 0;
    std::fill(std::begin(group.channelSwitches), std::end(group.channelSwitches), short{1});
    return group;
}

// A run of the kind the guard serves: forces the group and the 2n switch, polls the break key per step and
// stops early on ESC. Returns the steps done.
int guardedRun(ProgramOptionValues& values, int steps)
{
    EvaporationSettingsGuard guard(values, unusualGroup());
    guard.forceChannel(kChannel2n, false);
    for (int step = 0; step < steps; ++step) {
        if (CheckEscapeBreak())
            return step;
        if (values.Evaporation_NPevaporation != 48 || values.EvaporationChannelSwitches[kChannel2n] != 0)
            return -1;
    }
    return steps;
}

} // namespace

// Each field of the group maps to its option value and back.
TEST(EvaporationSettingsGuard, GroupRoundTripsThroughTheOptions)
{
    ProgramOptionValues values;
    EXPECT_EQ(EvaporationSettingsGroupOf(values), EvaporationSettingsGroup{});
    ApplyEvaporationSettingsGroup(unusualGroup(), values);
    EXPECT_EQ(EvaporationSettingsGroupOf(values), unusualGroup());
    EXPECT_EQ(values.Evaporation_State_density_mode, 0);
    EXPECT_EQ(values.Evaporation_EvaporationVelocity, 1);
    EXPECT_EQ(values.EvaporationChannelSwitches[kChannelGamma], 1);
}

// The forced group holds for the run; every field is back after it, on the normal way out and after a
// user break in the middle.
TEST(EvaporationSettingsGuard, RestoresTheWholeGroupOnEveryWayOut)
{
    ScopedSession state;
    ProgramOptionValues& values = state.state().options.values;
    values.Evaporation_Tunnelling = 0;
    values.EvaporationChannelSwitches[kChannel1p] = 0;
    const EvaporationSettingsGroup before = EvaporationSettingsGroupOf(values);

    EXPECT_EQ(guardedRun(values, 5), 5);
    EXPECT_EQ(EvaporationSettingsGroupOf(values), before);

    ScriptedUserHooks hooks;
    hooks.escapeAtPoll = 3;
    ScopedUserHooks installed(hooks);
    EXPECT_EQ(guardedRun(values, 5), 2);
    EXPECT_EQ(hooks.escapePolls, 3);
    EXPECT_EQ(EvaporationSettingsGroupOf(values), before);
}
