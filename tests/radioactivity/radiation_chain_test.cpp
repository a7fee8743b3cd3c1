// The decay-chain model of the radiation-residue calculator on small made-up charts: decay constants from
// half-lives, branching ratios, daughters and parents, the half-life bounds and the decay-chain equations
// with and without the conservation of the implantation rates of eliminated nuclides.
#include "nucdata/Radiation.h"

#include "decay_chain_fixture.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/s_option.h"
#include "radioactivity/radiation_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;
using zefo::test::DecayChart;

TEST(RadElement, DecayConstantsFollowTheHalfLifeAndItsLimits)
{
    struct Row {
        const char* what;
        int status;
        double halfLife_s;
        double lambda;
    };
    // The status decides first: an unbound nuclide gets 1e20 and a stable one 0 although both
    // carry a half-life of 1 s. Otherwise lambda is ln 2 / T, 0.0693 for 10 s. Both limits are
    // inclusive, and the unknown half-life -777 lies below the lower one, so it counts as decaying
    // at once.
    const Row rows[] = {
        {"unbound", kStatusDoesntexist, 1.0, 1e20},
        {"unbound code 15", kStatusUnbound, 1.0, 1e20},
        {"stable", kStatusStable, 1.0, 0.0},
        {"beta-, 10 s", kStatusBetam, 10.0, 0.0693147180559945},
        {"exactly 1e-15 s", kStatusBetam, 1e-15, 1e20},
        {"exactly 1e19 s", kStatusBetam, 1e19, 0.0},
        {"unknown half-life", kStatusBetam, -777.0, 1e20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DecayChart chart;
        chart.add(30, 40, row.status, row.halfLife_s);
        const RadElement e(30, 40, chart.sources());
        // The code packs Z and N as Z x 200 + N, 6040 here, which is unique only while N stays
        // below 200.
        EXPECT_EQ(e.code, 30 * 200 + 40);
        EXPECT_DOUBLE_EQ(e.lambda, row.lambda);
    }
}

TEST(RadElement, ModesAndBranchingRatios)
{
    struct Row {
        const char* what;
        int status;
        double table;   // -1: no entry
        int mode1, mode2;
        double b0, b1;
    };
    // The table value is the share of the first mode and the second gets the remainder, 0.3 and
    // 0.7. Values outside 0 to 1 are clamped before the split, so the shares still add up to 1.
    // Two modes without an entry share equally; a single mode takes everything and ignores its
    // entry of 0.2. A mode of -1 means there is none.
    const Row rows[] = {
        {"one mode", kStatusAlpha, 0.2, 6, -1, 1.0, 0.0},
        {"beta+ / beta- without a table entry", kStatusBetap_Betam, -1.0, 2, 4, 0.5, 0.5},
        {"table value 0.3", kStatusBetap_Betam, 0.3, 2, 4, 0.3, 0.7},
        {"table value 1.3 clamped", kStatusSF_Alpha, 1.3, 8, 6, 1.0, 0.0},
        {"negative table value clamped", kStatusBetam_n, -0.2, 4, 5, 0.0, 1.0},
        {"undetermined", kStatusUnknown, -1.0, 9, -1, 1.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DecayChart chart;
        chart.add(50, 70, row.status, 5.0);
        // The marker value must not reach the chart, or it would be clamped like the negative
        // entry instead of counting as missing.
        if (row.table != -1.0)
            chart.branch(50, 70, row.table);
        const RadElement e(50, 70, chart.sources());
        EXPECT_EQ(e.mode1, row.mode1);
        EXPECT_EQ(e.mode2, row.mode2);
        EXPECT_DOUBLE_EQ(e.daughters[0].branching, row.b0);
        EXPECT_DOUBLE_EQ(e.daughters[1].branching, row.b1);
    }
}

TEST(Radiation, DaughtersMarkersAndSlots)
{
    s_option settings;
    DecayChart chart;
    chart.add(1, 2, kStatusBetap, 1.0)          // beta+ of Z = 1: no daughter
        .add(2, 4, kStatusAlpha, 1.0)           // alpha of Z = 2: no daughter
        .add(92, 146, kStatusSF_Alpha, 1e10)    // fission and alpha to 234Th
        .add(90, 144, kStatusBetam, 2e6)        // 234Th -> 234Pa, which has no slot
        .add(40, 199, kStatusBetap, 1.0);       // beta+ to N = 200, outside every chain
    // Without a list the chain takes all nuclides of the chart, hence five slots.
    const Radiation r(nullptr, chart.sources(), settings);
    ASSERT_EQ(r.count, 5);
    // Slot order: Z ascending, then N.
    EXPECT_EQ(r.CodeOf(0), NuclideCode(1, 2));
    EXPECT_EQ(r.CodeOf(4), NuclideCode(92, 146));
    // The slots are (1, 2), (2, 4), (40, 199), (90, 144) and (92, 146), so 234Th is number 3.
    EXPECT_EQ(r.SlotOf(90, 144), 3);
    EXPECT_EQ(r.SlotOf(91, 143), kNoSlot);
    EXPECT_EQ(r.SlotOf(0, 5), kNoSlot);
    // N = 200 has to be refused before a code is formed: 50 x 200 + 200 equals the code of Z = 51,
    // N = 0.
    EXPECT_EQ(r.SlotOf(50, 200), kNoSlot);

    EXPECT_EQ(r.element(0).daughters[0].slot, kNoDaughterMarker);
    EXPECT_EQ(r.element(1).daughters[0].slot, kNoDaughterMarker);
    const RadElement& u = r.element(r.SlotOf(92, 146));
    // Fission comes first in this status, so the marker takes daughter 0 and the alpha decay
    // daughter 1.
    EXPECT_EQ(u.daughters[0].slot, kFissionMarker);
    EXPECT_EQ(u.daughters[1].slot, r.SlotOf(90, 144));
    // A daughter that exists but is not in the chain gets kNoSlot, which is kept apart from the
    // marker for a decay without a daughter.
    EXPECT_EQ(r.element(r.SlotOf(90, 144)).daughters[0].slot, kNoSlot);
    EXPECT_EQ(r.element(r.SlotOf(40, 199)).daughters[0].slot, kNoSlot);
    const RadElement& th = r.element(r.SlotOf(90, 144));
    ASSERT_EQ(th.parentCount, 1);
    // Links run both ways: the alpha daughter of 238U names it as a parent in turn.
    EXPECT_EQ(th.parents[0].slot, r.SlotOf(92, 146));
    EXPECT_NE(kFissionMarker, kNoDaughterMarker);

    // A list chain takes only the listed nuclides with a positive status, in list order.
    const std::vector<std::int16_t> list = {NuclideCode(90, 144), NuclideCode(33, 33), NuclideCode(92, 146), 0};
    const Radiation listed(list, chart.sources(), settings);
    ASSERT_EQ(listed.count, 2);
    EXPECT_EQ(listed.CodeOf(0), NuclideCode(90, 144));
    // Slots follow the list and not Z, so here the daughter 234Th stands before its parent, in
    // slot 0.
    EXPECT_EQ(listed.element(1).daughters[1].slot, 0);
}

TEST(Radiation, AFourthParentDoesNotFeedTheDaughter)
{
    s_option settings;
    DecayChart chart;
    // Each of the four unstable nuclides decays into Z = 20, N = 20, by beta-, beta+, proton and
    // alpha emission in turn.
    chart.add(20, 20, kStatusStable)
        .add(19, 21, kStatusBetam, 10.0)      // slot order: the first three parents are linked
        .add(21, 19, kStatusBetap, 10.0)
        .add(21, 20, kStatusProton, 10.0)
        .add(22, 22, kStatusAlpha, 10.0);     // the fourth is dropped
    Radiation r(nullptr, chart.sources(), settings);
    const int d = r.SlotOf(20, 20);
    EXPECT_EQ(r.element(d).parentCount, 3);
    std::vector<double> dydt(static_cast<std::size_t>(r.count));
    const double lambda = 0.0693147180559945;
    for (const auto& [Z, N, feeds] : {std::tuple{19, 21, true}, {21, 19, true}, {21, 20, true}, {22, 22, false}}) {
        SCOPED_TRACE(Z * 1000 + N);
        std::fill(r.y.begin(), r.y.end(), 0.0);
        // Only one nuclide holds atoms at a time, so the daughter's derivative is the feed from
        // that parent alone, 69.3 per second where it is linked.
        r.y[static_cast<std::size_t>(r.SlotOf(Z, N))] = 1000.0;
        r.DecayChainDerivative(0.0, r.y.data(), dydt.data());
        EXPECT_NEAR(dydt[static_cast<std::size_t>(d)], feeds ? lambda * 1000.0 : 0.0, 1e-9);
        // The unlinked parent still decays at its full rate; its atoms leave the chain without
        // arriving anywhere.
        EXPECT_NEAR(dydt[static_cast<std::size_t>(r.SlotOf(Z, N))], -lambda * 1000.0, 1e-9);
    }
}

TEST(Radiation, HalfLifeBoundsAreClampedOrderedAndKeptByTheRun)
{
    struct Row {
        const char* what;
        double T12min, T12max;
        double keptMin, keptMax;
    };
    // The minimum is held between 1e-20 and 1e19 and the maximum to at most 1e20. Bounds given the
    // wrong way round are swapped, so 1 and 1e-3 become 1e-3 and 1.
    const Row rows[] = {
        {"defaults", 1e-6, 1e20, 1e-6, 1e20},
        {"too short a minimum", 1e-25, 1e20, 1e-20, 1e20},
        {"too long a maximum", 1e-6, 1e30, 1e-6, 1e20},
        {"too long a minimum", 1e25, 1e20, 1e19, 1e20},
        {"exchanged", 1.0, 1e-3, 1e-3, 1.0},
    };
    DecayChart chart;
    chart.add(10, 10, kStatusStable);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_option settings;
        settings.RadiationRes_T12min = row.T12min;
        settings.RadiationRes_T12max = row.T12max;
        const Radiation r(nullptr, chart.sources(), settings);
        // The bounds cross over: the longest half-life gives the smallest decay constant, and the
        // shortest gives the largest.
        EXPECT_DOUBLE_EQ(r.lambdaMin, kChainLn2 / row.keptMax);
        EXPECT_DOUBLE_EQ(r.lambdaMax, kChainLn2 / row.keptMin);
        // The chain leaves the settings as they are; the run stores what it used.
        EXPECT_DOUBLE_EQ(settings.RadiationRes_T12min, row.T12min);
        KeepHalfLifeBounds(settings);
        EXPECT_DOUBLE_EQ(settings.RadiationRes_T12min, row.keptMin);
        EXPECT_DOUBLE_EQ(settings.RadiationRes_T12max, row.keptMax);
    }
}

// An implanted nucleus shorter-lived than T12min, split 0.3 / 0.7 between beta+ and beta-: its beta+
// daughter is eliminated too and passes its share on to a stable grand-daughter.
TEST(Radiation, ConservationPassesImplantationThroughEliminatedNuclei)
{
    DecayChart chart;
    // At 1000 per second, 300 go by beta+ to (29, 37) and on to the stable (28, 38), and 700 go by
    // beta- straight to the stable (31, 35).
    chart.add(30, 36, kStatusBetap_Betam, 1e-9)
        .branch(30, 36, 0.3)
        .add(29, 37, kStatusBetap, 1e-8)   // eliminated
        .add(28, 38, kStatusStable)
        .add(31, 35, kStatusStable)
        .add(40, 50, kStatusBetam, 5.0);   // a bystander with a yield
    for (const int conservation : {1, 0}) {
        SCOPED_TRACE(conservation);
        s_option settings;
        settings.RadiationRes_Conservation = conservation;
        Radiation r(nullptr, chart.sources(), settings);
        // Implantation counts only before this time, so it must be set for the call at t = 1 to
        // see the rate.
        r.irradiationEnd = 10.0;
        r.element(r.SlotOf(30, 36)).rate = 1000.0;
        // Its decay must come out the same with and without conservation, which shows that the
        // redistribution leaves ordinary nuclides alone.
        r.y[static_cast<std::size_t>(r.SlotOf(40, 50))] = 7.0;
        std::vector<double> dydt(static_cast<std::size_t>(r.count));
        r.DecayChainDerivative(1.0, r.y.data(), dydt.data());
        const auto at = [&](int Z, int N) { return dydt[static_cast<std::size_t>(r.SlotOf(Z, N))]; };
        // An eliminated nuclide gets this fixed large negative derivative instead of -lambda y,
        // even though it holds no atoms here.
        EXPECT_EQ(at(30, 36), -1e30);
        EXPECT_EQ(at(29, 37), -1e30);
        EXPECT_NEAR(at(28, 38), conservation ? 300.0 : 0.0, 1e-9);
        EXPECT_NEAR(at(31, 35), conservation ? 700.0 : 0.0, 1e-9);
        EXPECT_NEAR(at(40, 50), -7.0 * kChainLn2 / 5.0, 1e-12);
        // After the irradiation nothing is implanted.
        r.DecayChainDerivative(10.0, r.y.data(), dydt.data());
        // The end itself already counts as after the irradiation: the time passed equals
        // irradiationEnd.
        EXPECT_EQ(at(28, 38), 0.0);
    }
}

TEST(Radiation, EliminatedNucleiFeedingEachOtherDoNotLoopForever)
{
    // 40Ca <-> 40K style loop of two eliminated nuclides: beta+ one way, beta- the other.
    DecayChart chart;
    chart.add(20, 20, kStatusBetap, 1e-9).add(19, 21, kStatusBetam, 1e-9);
    s_option settings;
    Radiation r(nullptr, chart.sources(), settings);
    r.irradiationEnd = 1.0;
    // The rate enters a loop with no stable way out, so following the daughters would never end by
    // itself. That the call below returns is the main point of the test.
    r.element(0).rate = 5.0;
    std::vector<double> dydt(2);
    r.DecayChainDerivative(0.0, r.y.data(), dydt.data());
    EXPECT_EQ(dydt[0], -1e30);
    EXPECT_EQ(dydt[1], -1e30);
}

TEST(Radiation, YieldsActivityAndResidues)
{
    DecayChart chart;
    // The half-life of 1e30 s is beyond the upper limit, so the third nuclide has lambda 0 like a
    // stable one.
    chart.add(10, 10, kStatusStable).add(10, 12, kStatusBetam, 10.0).add(11, 11, kStatusBetap, 1e30);
    s_option settings;
    Radiation r(nullptr, chart.sources(), settings);
    ASSERT_EQ(r.count, 3);
    // The values are in slot order. The negative one enters the total as it is, 5 + 100 - 3 = 102,
    // but it is not collected as a residue.
    r.y = {5.0, 100.0, -3.0};
    // Stable nuclides and negative yields count in no activity.
    EXPECT_NEAR(r.Activity(), 100.0 * kChainLn2 / 10.0, 1e-12);
    EXPECT_DOUBLE_EQ(r.TotalYield(), 102.0);
    std::vector<std::int16_t> codes;
    EXPECT_EQ(r.CollectResidues(&codes), 2);
    EXPECT_EQ(codes, (std::vector<std::int16_t>{NuclideCode(10, 10), NuclideCode(10, 12)}));
    // A negative threshold removes only what lies below it: -3 goes, while 5 stays until the
    // threshold of 50.
    r.ZeroBelow(-1.0);
    EXPECT_EQ(r.y, (std::vector<double>{5.0, 100.0, 0.0}));
    r.ZeroBelow(50.0);
    EXPECT_EQ(r.y, (std::vector<double>{0.0, 100.0, 0.0}));
    r.element(1).rate = 3.0;
    r.ResetRatesAndYields();
    EXPECT_EQ(r.element(1).rate, 0.0);
    EXPECT_EQ(r.TotalYield(), 0.0);
}
