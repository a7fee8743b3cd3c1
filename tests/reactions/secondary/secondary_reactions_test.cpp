// Secondary reactions in a thick target as the one-nucleus command, the area calculation and the report
// mode run them: slices and ranges, the two-step yield, the attenuation of the beam and the primary
// yields, ESC, repeatability, and the report with its contribution list.
#include "nucdata/nuclear_data_in_force.h"
#include "reactions/secondary/secondary_reactions.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/nuclide_status_grids.h"
#include "numerics/distribution.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "reactions/fusion/reaction_cross_sections.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "reactions/secondary/contribution_report.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

// 48Ca at 140 MeV/u on beryllium, fragment of interest 42Si, projectile fragmentation, 16 points. The
// production from the beam falls by a factor e per removed proton from 10 mb.
struct RunFixture {
    explicit RunFixture(double thickness_mgcm2 = 1000.0) : line(LayerDefaults{}, 4, thickness_mgcm2, 1)
    {
        Options& o = options();
        o.option.Mechanism_Reaction = 0;
        o.values.SecReactions_NPsecondary_reactions = 16;
        CreateBaseSR(stores, 16, true);
        context.options = &o;
        context.range = &state.state().calculation.abrasionRange;
        context.nuclear = &state.state().nuclear;
        context.stores = &stores;
        context.beam = &beam;
        context.targetMaterial = &line;
        context.fragment = Celement(14, 28, 14, 0);
        context.isKnown = [](int Z, int N) { return IsotopeStatusAt(Z, N) > 0; };
        context.productionCrossSection = [](const Celement& n) { return 10.0 * std::exp(n.GetZ() - 20.0); };
        context.contributions = &contributions;
        context.reportFolder = folder.path();
    }
    Options& options() { return state.state().options; }
    Base_SR& store() { return *stores.curves; }
    int run(int mode, SecondaryReactionResult* result = nullptr, const Celement* upper = nullptr,
            const Celement* lower = nullptr)
    {
        const Compound material(line);
        int size = 0;
        const int box = SecondaryReactionProduction(context, material, mode, &size, upper, lower, result);
        if (result) {
            EXPECT_EQ(size, static_cast<int>(result->list.size()));
        }
        return box;
    }
    const distribution& listProfile(int i) const { return stores.profiles[1][static_cast<std::size_t>(i)]; }
    const distribution& fragmentProfile(int i) const { return stores.profiles[0][static_cast<std::size_t>(i)]; }

    test::InstalledSession state;
    test::TempDir folder;
    SecondaryReactionStores stores;
    Cproj beam{20, 28, 20, 140.0, 1.0, Cproj::kPnA};
    Compound line;
    std::vector<Ccross> contributions;
    SecondaryReactionRunContext context;
};

} // namespace

TEST(SecondaryReactions, TwoStepYieldFollowsTheChainSolution)
{
    struct Case { double x, sSource, sProduct, sigma, expected; };
    const Case cases[] = {
        // e^(-x sS) - e^(-x sP) over (sP - sS), times sigma.
        {1.0, 1.0, 0.5, 2.0, 2.0 * (std::exp(-0.5) - std::exp(-1.0)) / 0.5},
        {1.0, 0.5, 1.0, 2.0, 2.0 * (std::exp(-0.5) - std::exp(-1.0)) / 0.5},
        // equal cross sections: the difference taken as 10
        {0.1, 1.2, 1.2, 3.0, std::exp(-0.12) * (1.0 - std::exp(-1.0)) * 3.0 / 10.0},
        // a thin layer: x sigma
        {1e-9, 1.4, 0.9, 5.0, 5e-9},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SecondaryTwoStepYield(c.x, c.sSource, c.sProduct, c.sigma), c.expected, 1e-6 * c.expected)
            << c.x << " " << c.sSource << " " << c.sProduct;
}

TEST(SecondaryReactions, CrossSectionSRSelectsTheEpaxModel)
{
    const int models[] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SecondaryReactionEpaxModel(i), models[i]) << i;
}

// NP 16: 8 slices; curves and profiles over the margin-extended thickness in modes 0 and 1, over the
// target in mode 2; the box of fragmentation reaches Z + 1 and N + 2 above the beam and one below the
// fragment; the area calculation's lowest Z comes down to the box.
TEST(SecondaryReactions, SlicesRangesAndBoxByMode)
{
    struct Case { int mode; double range_mgcm2; int curves; };
    const Case cases[] = {{0, 1150.0, 1}, {1, 1150.0, -1}, {2, 1000.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RunFixture f;
        f.state.state().calculation.abrasionRange.lastZ = 50;
        SecondaryReactionResult result;
        const int box = f.run(c.mode, &result);
        EXPECT_EQ(result.Zmax, 21);
        EXPECT_EQ(result.Nmax, 30);
        EXPECT_EQ(result.Zmin, 13);
        EXPECT_EQ(result.Nmin, 27);
        EXPECT_EQ(box, (30 - 27 + 1) * (21 - 13 + 1));
        EXPECT_EQ(f.state.state().calculation.abrasionRange.lastZ, 13);
        EXPECT_FALSE(result.interrupted);
        ASSERT_GT(result.list.size(), 3u);
        EXPECT_TRUE(result.list[0].Z == 20 && result.list[0].N == 28);
        ASSERT_GT(result.fragmentIndex, 0);
        EXPECT_EQ(result.list[static_cast<std::size_t>(result.fragmentIndex)].Z, 14);

        EXPECT_EQ(f.listProfile(0).GetNumberOfBins(), 8);
        EXPECT_NEAR(f.listProfile(0).High(), c.range_mgcm2, 1e-6);
        const int expectedCurves = c.curves < 0 ? static_cast<int>(result.list.size()) : c.curves;
        EXPECT_EQ(f.store().GetCount(), expectedCurves);
        const distribution* curve = f.store().GetCurve(f.store().FindNucleus(Celement(14, 28, 14, 0), false));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetNumberOfBins(), 8);
        EXPECT_NEAR(curve->High(), c.range_mgcm2, 1e-6);
        EXPECT_DOUBLE_EQ(curve->GetBin(0), 1.0);
        // The fragment is fed from heavier listed nuclei: its factor rises with depth.
        EXPECT_GT(curve->GetBin(8), curve->GetBin(4));
        EXPECT_GT(curve->GetBin(4), 1.0);
        // The line's material is as it was.
        EXPECT_DOUBLE_EQ(f.line.GetThicknessUnit3(), 1000.0);
    }
}

// A thin target: no room for secondary reactions, the factor stays 1. A thick one: the beam is attenuated
// by exp(-sigmaR N t) with the reaction cross section at the mean energy, and every listed nucleus is made
// (surviving plus lost) in the beam's share (1 - that) sigma / sigmaR, to 1 %.
TEST(SecondaryReactions, ThinTargetFactorIsOneAndThickTargetConservesTheBeam)
{
    {
        RunFixture thin(0.01);
        SecondaryReactionResult result;
        thin.run(kSecondaryOneFragment, &result);
        const distribution* curve = thin.store().GetCurve(0);
        ASSERT_NE(curve, nullptr);
        EXPECT_NEAR(curve->GetBin(8), 1.0, 1e-4);
    }
    RunFixture f(3000.0);
    SecondaryReactionResult result;
    f.run(kSecondaryReport, &result);
    Compound material(f.line);
    const double Nt = material.AtomsPerMillibarn();
    const double sigmaR = result.list[0].sigmaR;
    // Kox-type reaction cross section of 48Ca on Be near 140 MeV/u: about 1.5 b.
    EXPECT_GT(sigmaR, 1100.0);
    EXPECT_LT(sigmaR, 1900.0);
    const double survived = std::exp(-sigmaR * Nt);
    EXPECT_NEAR(result.list[0].Q, survived, 0.01 * survived);
    EXPECT_NEAR(result.list[0].Q + result.list[0].Y, 1.0, 1e-12);
    EXPECT_LT(survived, 0.95);   // a thick target indeed
    for (std::size_t j = 1; j < result.list.size(); ++j) {
        const SecondaryReactionEntry& e = result.list[j];
        const double made = (1.0 - survived) * e.sigmaUsed / sigmaR;
        EXPECT_NEAR(e.Q + e.Y, made, 0.01 * made) << e.Z << " " << e.N;
    }
}

// ESC in the slices: -1, and the store that held curves is left invalid (empty, rebuilt at the next
// check). Two uninterrupted runs give the same list sums.
TEST(SecondaryReactions, EscapeInvalidatesAndRunsRepeat)
{
    RunFixture f;
    ASSERT_GT(f.run(kSecondaryOneFragment), 0);
    double sums[5][9];
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k <= 8; ++k)
            sums[p][k] = f.listProfile(p).GetBin(k);
    ASSERT_GT(f.run(kSecondaryOneFragment), 0);
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k <= 8; ++k) {
            EXPECT_DOUBLE_EQ(f.listProfile(p).GetBin(k), sums[p][k]) << p << " " << k;
        }
    EXPECT_EQ(f.store().GetCount(), 1);

    ScriptedUserHooks hooks;
    hooks.escapeAtPoll = 3;
    ScopedUserHooks scoped(hooks);
    f.context.showProgress = true;
    EXPECT_EQ(f.run(kSecondaryOneFragment), -1);
    EXPECT_EQ(f.store().GetCount(), 0);
    EXPECT_EQ(f.store().GetMechanismIndex(), -777);
    ASSERT_FALSE(hooks.progressCaptions.empty());
    EXPECT_EQ(hooks.progressCaptions.front(), "Secondary reactions");
    EXPECT_EQ(hooks.progressStops, 1);
    EXPECT_DOUBLE_EQ(f.line.GetThicknessUnit3(), 1000.0);
}

// The report mode writes "contribution.txt" to the given folder and one contribution item per list entry;
// a fragment that is not listed leaves the fragment profiles on the beam.
TEST(SecondaryReactions, ReportModeWritesReportAndContributions)
{
    RunFixture f;
    SecondaryReactionResult result;
    ASSERT_GT(f.run(kSecondaryReport, &result), 0);
    ASSERT_EQ(f.contributions.size(), result.list.size());
    double contributed = 0.0;
    for (std::size_t j = 0; j < result.list.size(); ++j) {
        EXPECT_EQ(f.contributions[j].GetZ(), result.list[j].Z);
        EXPECT_DOUBLE_EQ(f.contributions[j].GetCrossSection(), result.list[j].C);
        contributed += result.list[j].C;
    }
    EXPECT_GT(contributed, 0.0);
    const std::string text = test::ReadFile(f.folder / kContributionReportName);
    EXPECT_NE(text.find("CONTRIBUTION OF SECONDARY REACTIONS  in output of 42Si"), std::string::npos);

    RunFixture outside;
    outside.context.fragment = Celement(14, 45, 14, 0);   // unknown: not listed
    SecondaryReactionResult none;
    outside.run(kSecondaryOneFragment, &none);
    EXPECT_EQ(none.fragmentIndex, 0);
    EXPECT_DOUBLE_EQ(outside.fragmentProfile(1).GetBin(8), none.list[0].Q);
}
