#include "reactions/fission/FissionCS.h"

#include "base/missing_value.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "options/EvaporationSettingsGuard.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

// 238U at low excitation with post-scission evaporation. A high suppression keeps the run short: only the
// fragments above 1e-3 of the fission cross section evaporate.
struct PostScission : testing::Test {
    test::InstalledSession state;
    Options& options = state.state().options;
    FissionCS fission{options, state.state().nuclear, Celement(92, 146, 92, 0), 3};
    bool abortFlag = false;
    EvaporationRunControl window;
    ScriptedUserHooks hooks;
    EvaporationSettingsGroup before;

    void SetUp() override
    {
        options.option.FisCS_suppression_Global = 1e-3;
        // The user's own evaporation settings, which the run must give back.
        options.values.Evaporation_NPevaporation = 24;
        options.values.EvaporationChannelSwitches[1] = 1;    // 2n
        options.values.EvaporationChannelSwitches[10] = 1;   // gamma
        before = EvaporationSettingsGroupOf(options.values);
        fission.SetPostScissionEvaporation(true);
        fission.SetCrossSection(1000.0, true);
        fission.SetExcitationEnergy(fission.fissionBarrier + 6.0, true);
        window.abortFlag = &abortFlag;
        abortFlag = true;   // left over from an earlier run: cleared at the start
    }
};

} // namespace

TEST_F(PostScission, CompletedRunEvaporatesEveryRowAndRefreshesTheMainWindow)
{
    {
        ScopedUserHooks installed(hooks);
        fission.progressParent = &window;
        EXPECT_GE(fission.FillMatrices(0, 200), 1.0);
    }
    EXPECT_FALSE(abortFlag);
    EXPECT_TRUE(fission.matricesDone);
    EXPECT_EQ(EvaporationSettingsGroupOf(options.values), before);
    EXPECT_EQ(hooks.mainWindowCommands, (std::vector<int>{26203, 26204}));
    EXPECT_EQ(hooks.progressCaptions, (std::vector<std::string>{"Post-scission evaporation"}));
    EXPECT_EQ(hooks.progressMessages, (std::vector<std::string>{"Coulomb fission", ""}));
    EXPECT_EQ(hooks.progressStops, 1);
    // One status line per row, Z = 2 .. 90, then the default again.
    ASSERT_EQ(hooks.statusTexts.size(), 90u);
    EXPECT_EQ(hooks.statusTexts.front(), "Calculating  Z=2    NumN=0     Killed=0.0%");
    EXPECT_EQ(hooks.statusTexts[88].rfind("Calculating  Z=90    NumN=", 0), 0u);
    EXPECT_EQ(hooks.statusTexts.back(), "");

    // The fragments lose neutrons: the final yields sit at smaller N, and per primary fragment about one
    // neutron evaporates (prompt neutrons of 238U fission near the barrier: 2-3 per fission, Madland,
    // Nucl. Phys. A 772 (2006) 113).
    double primary = 0.0, final = 0.0, meanN = 0.0, meanNfinal = 0.0, neutrons = 0.0;
    for (int Z = 2; Z <= 90; ++Z)
        for (int N = 2; N <= 144; ++N) {
            const double y = fission.FragmentCS(Z, N, true);
            if (y >= 1.0) {
                primary += y;
                meanN += y * N;
                neutrons += y * fission.evaporatedNeutronMatrix->Get(Z, N, true);
            }
            const double f = fission.FragmentCS(Z, N, false);
            final += f;
            meanNfinal += f * N;
        }
    meanN /= primary;
    meanNfinal /= final;
    neutrons /= primary;
    EXPECT_NEAR(final / primary, 1.0, 0.05);
    EXPECT_LT(meanNfinal, meanN - 0.3);
    EXPECT_GT(neutrons, 0.4);
    EXPECT_LT(neutrons, 2.5);
    EXPECT_NEAR(meanN - meanNfinal, neutrons, 0.3);
    // The mean loss of a final fragment is a number of nucleons, not a cross section.
    for (int Z = 30; Z <= 60; ++Z)
        for (int N = 40; N <= 100; ++N)
            if (fission.FragmentCS(Z, N, false) > 0.0) {
                EXPECT_GE(fission.meanMassLossMatrix->Get(Z, N, true), 0.0);
                EXPECT_LE(fission.meanMassLossMatrix->Get(Z, N, true), 6.0) << Z << " " << N;
            }
}

TEST_F(PostScission, EscapeLeavesNothingCachedAndTheSettingsAsTheyWere)
{
    hooks.escapeAtPoll = 3;   // at the third row
    {
        ScopedUserHooks installed(hooks);
        fission.progressParent = &window;
        EXPECT_EQ(fission.FragmentCS(38, 58, false), kMissingValue);
    }
    EXPECT_TRUE(abortFlag);
    EXPECT_TRUE(fission.stopped);
    EXPECT_FALSE(fission.matricesDone);
    EXPECT_FALSE(fission.yieldNDone);
    EXPECT_EQ(fission.progressParent, nullptr);
    EXPECT_EQ(EvaporationSettingsGroupOf(options.values), before);
    EXPECT_TRUE(hooks.mainWindowCommands.empty());
    EXPECT_EQ(hooks.progressStops, 1);
    ASSERT_FALSE(hooks.statusTexts.empty());
    EXPECT_EQ(hooks.statusTexts.back(), "");
    EXPECT_EQ(hooks.statusTexts.size(), 4u);   // rows 2, 3, 4 announced, then the default

    // The next request starts afresh (silently: no window given) and completes.
    ScriptedUserHooks quiet;
    ScopedUserHooks installed(quiet);
    EXPECT_EQ(fission.FillMatrices(2, 200) >= 1.0, true);
    EXPECT_FALSE(fission.stopped);
    EXPECT_GT(fission.FragmentCS(38, 58, false), 0.0);
    EXPECT_TRUE(quiet.statusTexts.empty());
    EXPECT_TRUE(quiet.progressCaptions.empty());
    EXPECT_EQ(quiet.mainWindowCommands, (std::vector<int>{26203, 26204}));

    // A silent run polls ESC as well and sets the program's flag it was given.
    ScriptedUserHooks escape;
    escape.escapeAtPoll = 1;
    ScopedUserHooks escapeInstalled(escape);
    bool programFlag = false;
    fission.SetExcitationEnergy(fission.GetExcitationEnergy() + 1.0, true);
    fission.abortFlag = &programFlag;
    EXPECT_EQ(fission.FillMatrices(2, 200), -1.0);
    EXPECT_TRUE(programFlag);
    EXPECT_TRUE(escape.statusTexts.empty());
    EXPECT_TRUE(escape.mainWindowCommands.empty());
    EXPECT_EQ(EvaporationSettingsGroupOf(options.values), before);
}

TEST_F(PostScission, NoFissionCrossSectionNoRun)
{
    fission.SetCrossSection(0.0, true);
    ScopedUserHooks installed(hooks);
    EXPECT_EQ(fission.PostScissionEvaporation(2, 90), 0.0);
    EXPECT_EQ(hooks.escapePolls, 0);
    EXPECT_TRUE(hooks.mainWindowCommands.empty());
}

TEST_F(PostScission, ResiduesBelowTheFirstRowGetTheirMeanLossesToo)
{
    // Hot neutron-deficient fragments (of 220U) emit protons and alphas: their residues lie below the row
    // evaporated, and their mean losses must be numbers of nucleons there as well.
    fission.SetNucleus(92, 128, 92);
    fission.SetCrossSection(1000.0, true);
    fission.SetExcitationEnergy(fission.fissionBarrier + 150.0, true);
    fission.SetPropertySwitch(false);
    options.option.FisCS_suppression_Global = 1e-6;
    ScopedUserHooks installed(hooks);
    ASSERT_GE(fission.FillMatrices(46, 46), 1.0);
    int below = 0;
    for (int Z = 36; Z < 46; ++Z)
        for (int N = 2; N <= 144; ++N)
            if (fission.FragmentCS(Z, N, false) > 0.0) {
                ++below;
                const double loss = fission.meanMassLossMatrix->Get(Z, N, true);
                EXPECT_GE(loss, 46 - Z - 1e-4) << Z << " " << N;   // at least the protons it lacks
                EXPECT_LT(loss, 30.0) << Z << " " << N;
            }
    EXPECT_GT(below, 0);
}

// Across the N = 82 shell of the heavy fragment. Each fragment evaporates from a Gaussian spread of
// excitation (FisEXsigma), and the heavy fragment of the first shell channel, held spherical by the closed
// shells near 132Sn, carries no deformation energy: it evaporates less than its light partner (the sawtooth
// of the prompt neutrons), and the tin isotopes one neutron above N = 82 keep a yield a few times below
// 132Sn, as in the fission of uranium (Bernas et al., Nucl. Phys. A 725 (2003) 213: 132Sn/133Sn
// = 7 in 238U + p at 1 A GeV). A single excitation per fragment, with the liquid-drop deformation for every
// fragment, made 133Sn 30-200 times rarer than 132Sn and left every fragment (Z, N) only a few residues.
TEST_F(PostScission, TheHeavyFragmentInTheSphericalShellEvaporatesLessAndNeighboursAboveN82Survive)
{
    options.option.FisCS_suppression_Global = 1e-6;
    fission.SetNucleus(92, 145, 92);
    fission.SetCrossSection(300.0, true);
    fission.SetExcitationEnergy(25.0, true);
    ScopedUserHooks installed(hooks);
    ASSERT_GE(fission.FillMatrices(40, 52), 1.0);
    // Primary 132Sn against its partner 105Mo.
    const double heavy = fission.evaporatedNeutronMatrix->Get(50, 82, true);
    const double light = fission.evaporatedNeutronMatrix->Get(42, 63, true);
    EXPECT_LT(heavy, 0.5 * light) << heavy << " " << light;
    const double tin132 = fission.FragmentCS(50, 82, false), tin133 = fission.FragmentCS(50, 83, false);
    ASSERT_GT(tin133, 0.0);
    EXPECT_LT(tin132 / tin133, 25.0) << tin132 << " " << tin133;
    // The spread gives every tin fragment a wider set of residues: more tin isotopes get a yield than with
    // one excitation per fragment.
    auto isotopes = [&] {
        int count = 0;
        for (int N = 60; N <= 100; ++N)
            count += fission.FragmentCS(50, N, false) > 0.0 ? 1 : 0;
        return count;
    };
    const int spread = isotopes();
    options.option.Fission_FisEXsigma = 0.0;
    fission.ResetCache();
    ASSERT_GE(fission.FillMatrices(40, 52), 1.0);
    EXPECT_GT(spread, isotopes());
}

// A population spread in excitation: each primary fragment evaporates from the mean and spread of the
// excitation it has over the population's energies, so that the hot part reaches the neutron-deficient
// residues that one energy never gives.
TEST_F(PostScission, ASpreadPopulationEvaporatesEachFragmentFromItsOwnMixture)
{
    options.option.FisCS_suppression_Global = 1e-6;
    fission.SetExcitationEnergy(fission.fissionBarrier + 40.0, true);
    ScopedUserHooks installed(hooks);
    struct Tin { int lightest; double neutrons; };
    auto tin = [&] {
        Tin t{0, 0.0};
        for (int N = 90; N >= 50; --N)
            if (fission.FragmentCS(50, N, false) > 1e-3)
                t.lightest = N;
        t.neutrons = fission.evaporatedNeutronMatrix->Get(50, 78, true);
        return t;
    };
    ASSERT_GE(fission.FillMatrices(48, 52), 1.0);
    const Tin sharp = tin();
    fission.SetExcitationWidth(30.0);
    ASSERT_GE(fission.FillMatrices(48, 52), 1.0);
    const Tin spread = tin();
    EXPECT_LT(spread.lightest, sharp.lightest - 1);
    // Primary 128Sn: its mean excitation over the population lies above its excitation at the mean energy.
    EXPECT_GT(spread.neutrons, sharp.neutrons + 0.3) << sharp.neutrons << " " << spread.neutrons;
}
