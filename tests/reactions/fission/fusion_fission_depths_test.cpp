// How the compound nucleus decays at the three depths of the target: the break-up, fission and
// light-particle cross sections of a short evaporation run per depth.
#include "reactions/fission/fusion_fission_depths.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "reactions/fusion/fusion_depth.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

constexpr double kUntouched = -5.0;

// A depth table of a compound nucleus at three excitation energies and compound cross sections, with the
// decay columns marked as not yet written.
struct CompoundDecay {
    CompoundDecay(int Z, int N, double E0, double E1, double E2)
        : compound(Z, N, Z, 0), beam(18, 22, 18, 10.0, 1.0, Cproj::kPnA), target(LayerDefaults{}, 4, 1.0, 0)
    {
        target.SetIngredientName(0, "160Gd", true);
        reaction.partners.beam = &beam;
        reaction.partners.target = &target;
        reaction.options = &state.state().options;
        reaction.nuclear = &state.state().nuclear;
        const double E[3] = {E0, E1, E2};
        const double sigma[3] = {500.0, 400.0, 300.0};
        for (int k = 0; k < 3; ++k) {
            table.records[k][kDepthEstar] = E[k];
            table.records[k][kDepthCompound] = sigma[k];
            for (int column : {kDepthBreakup, kDepthFission, kDepthLightParticles})
                table.records[k][column] = kUntouched;
        }
    }
    bool written(int k) const
    {
        return table.records[k][kDepthFission] != kUntouched && table.records[k][kDepthBreakup] != kUntouched
               && table.records[k][kDepthLightParticles] != kUntouched;
    }
    void run(int depth, distribution2* points = nullptr)
    {
        FissionExcitationPlotData(table, compound, state.state().options, reaction, nullptr, 0, depth, points);
    }

    test::InstalledSession state;
    Celement compound;
    Cproj beam;
    Compound target;
    EvaporationReaction reaction;
    FusionDepthTable table;
};

} // namespace

TEST(FissionExcitationPlotData, WritesTheTreatedDepthsOnly)
{
    struct Row { const char* what; int depth; bool written[3]; };
    const Row rows[] = {
        {"the middle depth", 1, {false, true, false}},
        {"the entrance", 0, {true, false, false}},
        {"all three (3)", 3, {true, true, true}},
        {"all three (-1)", -1, {true, true, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CompoundDecay f(82, 118, 50.0, 55.0, 60.0);   // 200Pb from 40Ar + 160Gd
        const EvaporationSettingsGroup before = EvaporationSettingsGroupOf(f.state.state().options.values);
        f.run(row.depth);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(f.written(k), row.written[k]);
            if (row.written[k]) {
                // Neutrons carry most of the cross section away; some of it fissions.
                EXPECT_GT(f.table.records[k][kDepthLightParticles], 0.5 * f.table.records[k][kDepthCompound]);
                EXPECT_LE(f.table.records[k][kDepthLightParticles], f.table.records[k][kDepthCompound] * 1.0001);
                EXPECT_GT(f.table.records[k][kDepthFission], 0.0);
                EXPECT_GE(f.table.records[k][kDepthBreakup], 0.0);
            }
        }
        EXPECT_EQ(EvaporationSettingsGroupOf(f.state.state().options.values), before);
    }
}

TEST(FissionExcitationPlotData, PointsFollowTheDepths)
{
    CompoundDecay f(82, 118, 50.0, 55.0, 60.0);
    distribution2 points(0.0, 1.0, 2);
    f.run(3, &points);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(points.GetGridX(k), f.table.records[k][kDepthEstar]);
        EXPECT_DOUBLE_EQ(points.GetBin(k), f.table.records[k][kDepthFission]);
    }
    EXPECT_DOUBLE_EQ(points.Low(), 50.0);
    EXPECT_DOUBLE_EQ(points.High(), 60.0);
    // Fission grows with the excitation energy.
    EXPECT_LT(points.GetBin(0) / 500.0, points.GetBin(2) / 300.0);
}

// These runs take their own channel switches (break-up on; the post-scission evaporation switches it off
// for its own): the user's break-up switch does not change what they write, and stays the user's.
TEST(FissionExcitationPlotData, RunsKeepTheBreakupOnWhateverTheUsersSwitch)
{
    const int columns[] = {kDepthBreakup, kDepthFission, kDepthLightParticles};
    double withBreakup[3] = {};
    {
        CompoundDecay on(82, 118, 50.0, 55.0, 60.0);
        on.state.state().options.values.EvaporationChannelSwitches[kChannelBreakup] = 1;
        on.run(1);
        for (int i = 0; i < 3; ++i)
            withBreakup[i] = on.table.records[1][columns[i]];
    }
    CompoundDecay off(82, 118, 50.0, 55.0, 60.0);
    off.state.state().options.values.EvaporationChannelSwitches[kChannelBreakup] = 0;
    off.run(1);
    ASSERT_TRUE(off.written(1));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(off.table.records[1][columns[i]], withBreakup[i]) << columns[i];
    EXPECT_EQ(off.state.state().options.values.EvaporationChannelSwitches[kChannelBreakup], 0);
}
