// The settings snapshot of an evaporation run: which differences make a cached run stale, which of them
// refresh the snapshot, and the tolerances of a fusion run.
#include "reactions/evaporation/AAcompare.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zefo;

namespace {

// 48Ca at 100 MeV/u on 9Be, 500 on the target block's scale.
EvaporationSnapshotReaction reactionAt(double energy_MeVu)
{
    Cproj beam(20, 28, 20, energy_MeVu, 1.0, Cproj::kPnA);
    // Only the element number 4 and the thickness are passed here; the mass number 9 and the
    // amount 1.0 that the first test expects come from the Compound itself.
    Compound material(LayerDefaults{}, 4, 500.0, 0);
    return SnapshotReactionOf(&beam, &material, 500.0);
}

} // namespace

TEST(AAcompare, TakesTheReactionAndTheSettings)
{
    ScopedSession state;
    // Both settings must be in place before AAcompare::Of reads the options. They are expected
    // back as points and as the gamma entry of channelSwitches.
    state.state().options.values.Evaporation_NPevaporation = 16;
    state.state().options.values.EvaporationChannelSwitches[kChannelGamma] = 1;
    const AAcompare s = AAcompare::Of(state.state().options, 0, 12, reactionAt(100.0), 102);
    EXPECT_EQ(s.lowestZ, 12);
    EXPECT_EQ(s.projectileA, 48);
    EXPECT_EQ(s.projectileZ, 20);
    EXPECT_EQ(s.targetZ, 4);
    EXPECT_EQ(s.targetA, 9);
    EXPECT_EQ(s.targetAmount, 1.0);
    EXPECT_EQ(s.targetThickness, 500.0);
    EXPECT_EQ(s.beamEnergy, 100.0);
    EXPECT_EQ(s.points, 16);
    EXPECT_EQ(s.channelSwitches[kChannelGamma], 1);
    EXPECT_EQ(s.massTableCode, 102);
    // Without beam and material the reaction stays zero: even the thickness of 3.0 given here must
    // not come through.
    const EvaporationSnapshotReaction none = SnapshotReactionOf(nullptr, nullptr, 3.0);
    EXPECT_EQ(none.projectileA, 0);
    EXPECT_EQ(none.targetThickness, 0.0);
}

// Each row changes the state after the snapshot; match: the answer, refreshed: the snapshot took the new
// state when refresh was asked.
TEST(AAcompare, MatchesRefreshesOrInvalidates)
{
    // One session serves all rows, so base writes the mechanism, the fast flag and the excitation
    // method anew for each row before it takes the snapshot; no row depends on the one before it.
    ScopedSession state;
    // Each snapshot starts from lowest Z 10, 100 MeV/u and thickness 500, and the rows are chosen
    // around these values. A request down to Z = 11 is covered by the run, one down to 9 is not.
    // For fusion the rows bracket a tolerance of 2 %: 101.9 MeV/u and 509.5 (1.9 % off) match,
    // while 102.1, 97.9 and 510.5 (2.1 % off) do not.
    const auto base = [&](int mechanism, int fast, int method) {
        Options& o = state.state().options;
        o.option.Mechanism_Reaction = mechanism;
        o.values.AA_fast = fast;
        o.values.Excitation_Method = method;
        return AAcompare::Of(o, mechanism, 10, reactionAt(100.0), 102);
    };
    // A mismatch does not imply a refresh: rows with match and refreshed both false, such as the
    // fission barrier factor, expect the old snapshot to survive even when a refresh is asked for.
    // The method comes last with a default, so only rows that need another excitation model than 2
    // have to name it.
    struct Row {
        const char* what;
        int mechanism, fast;
        std::function<void(AAcompare&)> change;
        bool match, refreshed;
        int method = 2;   // the excitation model of the snapshot
    } rows[] = {
        {"nothing changed", 0, 0, [](AAcompare&) {}, true, false},
        {"only EvaporationVelocity", 0, 0, [](AAcompare& n) { n.evaporationVelocity = 1; }, false, false},
        {"only EvaporationVelocity, fusion", 1, 0, [](AAcompare& n) { n.evaporationVelocity = 1; }, false, false},
        {"NPevaporation", 0, 0, [](AAcompare& n) { n.points = 8; }, false, true},
        {"fast abrasion-ablation: NPevaporation ignored", 0, 1, [](AAcompare& n) { n.points = 8; }, true, false},
        {"fast abrasion-ablation: velocity ignored", 0, 1, [](AAcompare& n) { n.evaporationVelocity = 1; }, true,
         false},
        {"projectile", 0, 0, [](AAcompare& n) { n.projectileA = 46; }, false, true},
        {"mechanism", 0, 0, [](AAcompare& n) { n.mechanism = 1; }, false, true},
        {"a channel switch", 0, 0, [](AAcompare& n) { n.channelSwitches[kChannel2n] = 1; }, false, true},
        {"last Z below the run's lowest Z", 0, 0, [](AAcompare& n) { n.lowestZ = 9; }, false, true},
        {"last Z above the run's lowest Z", 0, 0, [](AAcompare& n) { n.lowestZ = 11; }, true, false},
        {"fission barrier factor", 0, 0, [](AAcompare& n) { n.barrierFactor = 1.1; }, false, false},
        {"odd-even delta", 1, 0, [](AAcompare& n) { n.deltaOddEven = 11.0; }, false, false},
        {"fusion at 101.9 MeV/u", 1, 0, [](AAcompare& n) { n.beamEnergy = 101.9; }, true, false},
        {"fusion at 102.1 MeV/u", 1, 0, [](AAcompare& n) { n.beamEnergy = 102.1; }, false, false},
        {"fusion at 97.9 MeV/u", 1, 0, [](AAcompare& n) { n.beamEnergy = 97.9; }, false, false},
        {"fusion, thickness +1.9 %", 1, 0, [](AAcompare& n) { n.targetThickness = 509.5; }, true, false},
        {"fusion, thickness +2.1 %", 1, 0, [](AAcompare& n) { n.targetThickness = 510.5; }, false, false},
        {"fusion, target amount", 1, 0, [](AAcompare& n) { n.targetAmount = 0.5; }, false, true},
        {"abrasion: beam energy is not its concern", 0, 0, [](AAcompare& n) { n.beamEnergy = 140.0; }, true,
         false},
        {"abrasion: barrier radius", 0, 0, [](AAcompare& n) { n.barrierRadius = 6.0; }, false, true},
        {"abrasion, parametrised excitation: coefficients", 0, 0,
         [](AAcompare& n) { n.excitationCoefficients.triples[0][1] += 1.0; }, false, true},
        {"abrasion, parametrised excitation: hole depth ignored", 0, 0,
         [](AAcompare& n) { n.holeDepth = 30.0; }, true, false},
        {"abrasion, geometric excitation: sigma coefficient", 0, 0, [](AAcompare& n) { n.sigmaCoefA = 9.0; },
         false, true, 0},
        {"abrasion, geometric excitation: coefficients ignored", 0, 0,
         [](AAcompare& n) { n.excitationCoefficients.triples[0][1] += 1.0; }, true, false, 0},
        {"abrasion, hole convolution: hole depth", 0, 0, [](AAcompare& n) { n.holeDepth = 30.0; }, false, true,
         1},
        {"abrasion, excitation model", 0, 0, [](AAcompare& n) { n.excitationMethod = 1; }, false, true},
        {"two-body reaction: abrasion set-up ignored", 7, 0, [](AAcompare& n) { n.barrierRadius = 6.0; }, true,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const AAcompare taken = base(r.mechanism, r.fast, r.method);
        // The change is applied to a copy of the snapshot, so the two states differ in just the
        // field the row is about.
        AAcompare now = taken;
        r.change(now);
        // The answer must be the same with and without refresh; the flag may only decide whether
        // the snapshot is rewritten.
        for (bool refresh : {false, true}) {
            // Matches can overwrite its first argument, so each pass starts from a new copy and
            // taken stays available for the comparisons below.
            AAcompare snapshot = taken;
            EXPECT_EQ(AAcompare::Matches(snapshot, now, refresh), r.match);
            // The snapshot may equal the new state for two reasons: it was refreshed, or nothing
            // differed to begin with. A match alone is not enough: with lowest Z 11 the answer is
            // true, yet the snapshot keeps its 10 and still differs from the new state.
            EXPECT_EQ(snapshot == now, (refresh && r.refreshed) || (r.match && taken == now));
            if (!refresh || !r.refreshed) {
                // In all other cases the snapshot must be left exactly as taken, which also rules
                // out a partial update that the comparison with the new state would not notice.
                EXPECT_TRUE(snapshot == taken);
            }
        }
    }
}
