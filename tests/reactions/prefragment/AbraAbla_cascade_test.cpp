// The de-excitation cascade of the nuclei of an evaporation run, the daughter populations and the
// emitted-particle spectra.
#include "reactions/evaporation/evaporation_in_force.h"
#include "reactions/prefragment/AbraAbla.h"

#include "evaporation_run_double.h"
#include "reactions/evaporation/EvaporationRun.h"
#include "reactions/evaporation/level_density.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

using namespace zefo;

namespace {

// Where the population of a run went, summed over its cascaded nuclei (mb).
struct RunTotals {
    double initial = 0.0;
    double residual = 0.0;
    double fission = 0.0;
    double breakup = 0.0;
    double killed = 0.0;
    int cascaded = 0;
};

RunTotals totalsOf(const test::EvaporationRunDouble& run)
{
    RunTotals t;
    for (const auto& [key, nucleus] : run.nuclei()) {
        if (!nucleus->done)
            continue;
        ++t.cascaded;
        t.initial += nucleus->initialCS;
        t.residual += nucleus->residualCS;
        t.fission += nucleus->daughterCS[kChannelFission];
        t.breakup += nucleus->daughterCS[kChannelBreakup];
        t.killed += nucleus->killedCS;
    }
    return t;
}

} // namespace

// Every millibarn that enters a run ends as a residue, in fission or in break-up (or is cut away, which
// the fine thresholds of a one-nucleus run keep below 1e-30 mb per channel).
TEST(AbraAblaCascade, PopulationIsConserved)
{
    test::InstalledSession state;
    struct Row {
        const char* what;
        int Z, N;
        double low, high;   // MeV
        std::function<void(EvaporationRunSettings&)> adjust;
    };
    const auto allChannels = [](EvaporationRunSettings& s) {
        for (short& on : s.decay.channelSwitches)
            on = 1;
    };
    const Row rows[] = {
        {"80Zr at 60 MeV", 40, 40, 58.0, 62.0, nullptr},
        {"208Pb at 40 MeV", 82, 126, 38.0, 42.0, nullptr},
        {"238U at 40 MeV, fission", 92, 146, 38.0, 42.0, nullptr},
        {"40Ca at 400 MeV, break-up", 20, 20, 380.0, 420.0, nullptr},
        {"120Sn at 90 MeV, all eleven channels", 50, 70, 80.0, 100.0, allChannels},
        {"120Sn at 60 MeV, photons", 50, 70, 50.0, 70.0,
         [](EvaporationRunSettings& s) { s.decay.channelSwitches[kChannelGamma] = 1; }},
        {"80Zr at 60 MeV, fast option", 40, 40, 58.0, 62.0,
         [](EvaporationRunSettings& s) { s.evaporationVelocity = 1; }},
        {"80Zr at 60 MeV, 8 points", 40, 40, 58.0, 62.0, [](EvaporationRunSettings& s) { s.decay.NP = 8; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EvaporationRunSettings settings = test::RunSettingsOf(state.state().options);
        if (r.adjust)
            r.adjust(settings);
        test::EvaporationRunDouble run(settings, EvaporationReaction{}, 1, 0);
        run.Add(r.Z, r.N, r.low, r.high, 100.0, 0);
        run.Run();
        const RunTotals t = totalsOf(run);
        EXPECT_EQ(t.cascaded, static_cast<int>(run.nuclei().size()));
        EXPECT_NEAR(t.initial, 100.0, 1e-12);
        EXPECT_NEAR(t.residual + t.fission + t.breakup, t.initial, 1e-9 * t.initial);
        EXPECT_LT(t.killed, 1e-20);
    }
}

// The de-excitation of 80Zr* at 60 MeV, the compound nucleus of 40Ca + 40Ca: each evaporated particle
// carries off its separation energy, its Coulomb barrier and about 2T of kinetic energy, some 12 to 18 MeV
// for the protons and alphas that dominate this proton-rich nucleus, so that 60 MeV are spent on 3 to 5
// particles (energy balance of the statistical model: Phys. Rev. 52 (1937) 295). The
// residues are to lie mainly in the 2- to 4-particle channels, with little beyond; the multiplicity of each
// residue is followed through the feeds (each parent's mixture of multiplicities passed on in proportion).
TEST(AbraAblaCascade, CalciumFusionResiduesEvaporateTwoToFourParticles)
{
    test::InstalledSession state;
    test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), EvaporationReaction{}, 1, 0);
    AbraAbla& compound = run.Add(40, 40, 59.0, 61.0, 100.0, 0);
    run.Run();
    constexpr int kMost = 12;
    std::map<int, std::vector<double>> byMultiplicity;   // per nucleus key, population by particles emitted
    std::vector<double> residues(kMost, 0.0);
    double residual = 0.0;
    for (auto it = run.nuclei().rbegin(); it != run.nuclei().rend(); ++it) {
        const AbraAbla& nucleus = *it->second;
        std::vector<double> by(kMost, 0.0);
        by[0] = nucleus.initialCS;
        for (int k = 0; k < kParticleChannelCount; ++k) {
            if (!(nucleus.parentCS[k] > 0.0))
                continue;
            const std::vector<double>& parent =
                byMultiplicity.at(it->first + kChannelDeltaZ[k] * 1000 + kChannelDeltaN[k]);
            double sum = 0.0;
            for (double v : parent)
                sum += v;
            for (int m = 0; m + 1 < kMost; ++m)
                by[m + 1] += nucleus.parentCS[k] * parent[m] / sum;
        }
        double sum = 0.0;
        for (double v : by)
            sum += v;
        for (int m = 0; m < kMost && sum > 0.0; ++m)
            residues[m] += nucleus.residualCS * by[m] / sum;
        residual += nucleus.residualCS;
        byMultiplicity[it->first] = by;
    }
    ASSERT_NEAR(residual, 100.0, 1e-3);   // next to no fission or break-up at 60 MeV
    const double twoToFour = residues[2] + residues[3] + residues[4];
    EXPECT_GT(twoToFour, 0.6 * residual);
    EXPECT_LT(residues[0] + residues[1], 0.01 * residual);
    double beyondFive = 0.0;
    for (int m = 6; m < kMost; ++m)
        beyondFive += residues[m];
    EXPECT_LT(beyondFive, 0.02 * residual);
    int mostLikely = 0;
    for (int m = 1; m < kMost; ++m)
        if (residues[m] > residues[mostLikely])
            mostLikely = m;
    EXPECT_GE(mostLikely, 2);
    EXPECT_LE(mostLikely, 4);
    // The compound itself decays completely; its daughters name it as their main parent.
    EXPECT_EQ(compound.residualCS, 0.0);
    EXPECT_NE(compound.mainDaughter, " ");
    EXPECT_EQ(run.Find(39, 40)->mainParent, "80Zr");
}

// A nucleus that nobody fed stops before emitting anything.
TEST(AbraAblaCascade, NoPopulationStopsAtOnce)
{
    test::InstalledSession state;
    test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), EvaporationReaction{}, 1, 0);
    AbraAbla& nucleus = *run.FindOrAdd(50, 70, true);
    nucleus.Cascade();
    EXPECT_TRUE(nucleus.done);
    EXPECT_EQ(nucleus.totalCS, 0.0);
    EXPECT_EQ(nucleus.residualCS, 0.0);
    EXPECT_EQ(nucleus.evaporatedCS, 0.0);
    EXPECT_EQ(nucleus.daughterCount, 0);
    EXPECT_TRUE(nucleus.totalDistribution);   // not released: nothing was processed
    EXPECT_EQ(run.nuclei().size(), 1u);
}

// Far above the break-up temperature (set to its floor of 2 MeV) everything breaks up: no channel gets an
// output and no daughter is made.
TEST(AbraAblaCascade, TotalBreakup)
{
    test::InstalledSession state;
    EvaporationRunSettings settings = test::RunSettingsOf(state.state().options);
    for (double& T : settings.decay.breakupTemperature_MeV)
        T = 0.01;
    test::EvaporationRunDouble run(settings, EvaporationReaction{}, 1, 0);
    AbraAbla& nucleus = run.Add(42, 58, 700.0, 800.0, 100.0, 1);
    run.Run();
    EXPECT_EQ(nucleus.daughterCS[kChannelBreakup], nucleus.totalCS);
    EXPECT_NEAR(nucleus.totalCS, 100.0, 1e-9);
    EXPECT_EQ(nucleus.residualCS, 0.0);
    EXPECT_EQ(nucleus.evaporatedCS, 0.0);
    EXPECT_EQ(nucleus.daughterCount, 0);
    for (int k = 0; k < kChannelBreakup; ++k)
        EXPECT_EQ(nucleus.daughterCS[k], 0.0) << kChannelNames[k];
    EXPECT_EQ(run.nuclei().size(), 1u);
    EXPECT_EQ(run.channelDaughterSums[kChannelBreakup], nucleus.totalCS);
}

// Populations below the lowest emission threshold stay, unless the nucleus is particle-unbound and
// short-lived (or of unknown half-life): then nothing stays.
TEST(AbraAblaCascade, ResidueThreshold)
{
    test::InstalledSession state;
    struct Row {
        const char* what;
        int Z, N;
        double low, high;   // a rectangle of excitation, MeV
        int avoidUnbound;
        bool keepsAll;
        double threshold;   // MeV; -1 for unbound and short-lived
    };
    const Row rows[] = {
        // Ref: AME2020 (Chin. Phys. C 45 (2021) 030003): 208Pb Sn = 7.368 MeV, alpha-unbound but stable.
        {"208Pb below its neutron separation energy", 82, 126, 1.0, 3.0, 1, true, 7.368},
        // 8Be: alpha-unbound by 92 keV, 8.2e-17 s; its alpha channel opens only above the Coulomb barrier.
        {"8Be, unbound and short-lived", 4, 4, 0.2, 0.6, 1, false, -1.0},
        {"8Be when unbound nuclei may stay", 4, 4, 0.2, 0.6, 0, true, 1.15},
        // 12Li: neutron-unbound (Sn = -0.21 MeV), no half-life known.
        {"12Li, unknown half-life", 3, 9, 0.5, 1.0, 1, false, -1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EvaporationRunSettings settings = test::RunSettingsOf(state.state().options);
        settings.avoidUnboundCS = r.avoidUnbound;
        test::EvaporationRunDouble run(settings, EvaporationReaction{}, 1, 0);
        run.watchedNucleus = Celement(r.Z, r.N, 0, 0);
        AbraAbla& nucleus = run.Add(r.Z, r.N, r.low, r.high, 10.0, 1);
        nucleus.Cascade();
        EXPECT_NEAR(run.watched.threshold, r.threshold, 0.01);
        if (r.keepsAll) {
            EXPECT_EQ(nucleus.residualCS, nucleus.totalCS);
            EXPECT_NEAR(nucleus.totalCS, 10.0, 1e-9);
        } else {
            EXPECT_EQ(nucleus.residualCS, 0.0);
        }
    }
}

// The tails that keep distributions valid where a channel opens and where the residue ends: points laid
// 1e-5 MeV apart, falling by 0.8 over the whole tail.
TEST(AbraAblaCascade, ThresholdTails)
{
    test::InstalledSession state;
    test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), EvaporationReaction{}, 1, 0);
    run.watchedNucleus = Celement(50, 70, 0, 0);
    AbraAbla& tin = run.Add(50, 70, 5.0, 40.0, 100.0, 1);
    const double protonThreshold = tin.threshold(kChannel1p);
    tin.Cascade();
    {
        SCOPED_TRACE("the proton channel opens inside the population");
        distribution2& protons = *run.watched.channelDistributions[kChannel1p];
        int below = -1;   // the point just above the threshold, below the opening point
        for (int i = 0; i <= 32; ++i)
            if (std::abs(protons.GetGridX(i) - (protonThreshold + 0.001)) < 1e-9)
                below = i;
        ASSERT_GT(below, 1);
        for (int j = 0; j < below; ++j)
            EXPECT_NEAR(protons.GetGridX(j + 1) - protons.GetGridX(j), 1e-5, 1e-9);
        EXPECT_NEAR(protons.GetBin(0) / protons.GetBin(below), 0.8, 1e-12);
        EXPECT_GT(protons.GetGridX(below + 1) - protons.GetGridX(below), 0.01);
    }
    {
        SCOPED_TRACE("the residue ends at the lowest threshold, the neutron separation energy");
        distribution2& residue = *run.watched.residue;
        const double Tres = run.watched.threshold;
        EXPECT_EQ(Tres, tin.lowestParticleThreshold());
        int j = -1;
        for (int i = 0; i <= 32 && j < 0; ++i)
            if (residue.GetGridX(i) == Tres)
                j = i;
        ASSERT_GT(j, 0);
        for (int m = j + 1; m <= 32; ++m)
            EXPECT_NEAR(residue.GetGridX(m) - residue.GetGridX(m - 1), 1e-5, 1e-9);
        EXPECT_NEAR(residue.GetBin(32) / residue.GetBin(j), std::pow(0.8, (32.0 - j) / (33.0 - j)), 1e-12);
        EXPECT_NEAR(tin.residualCS, residue.GetIntegral(), 1e-12 * tin.residualCS);
    }
}

// With the photon channel on, the residue is the photon share of every point and is not cut at the
// threshold.
TEST(AbraAblaCascade, PhotonResidue)
{
    test::InstalledSession state;
    EvaporationRunSettings settings = test::RunSettingsOf(state.state().options);
    settings.decay.channelSwitches[kChannelGamma] = 1;
    test::EvaporationRunDouble run(settings, EvaporationReaction{}, 1, 0);
    run.watchedNucleus = Celement(50, 70, 0, 0);
    AbraAbla& tin = run.Add(50, 70, 5.0, 20.0, 100.0, 1);
    tin.Cascade();
    distribution2& residue = *run.watched.residue;
    distribution2& total = *run.watched.total;
    for (int i = 0; i <= 32; ++i) {
        EXPECT_EQ(residue.GetGridX(i), total.GetGridX(i));
        EXPECT_LE(residue.GetBin(i), total.GetBin(i) * (1.0 + 1e-12));
    }
    // Above the neutron threshold photons compete: a small share stays.
    const double top = residue.GetBin(30) / total.GetBin(30);
    EXPECT_GT(top, 0.0);
    EXPECT_LT(top, 0.1);
    EXPECT_NEAR(tin.residualCS, residue.GetIntegral(), 1e-12 * tin.residualCS);
    EXPECT_GT(tin.residualCS, 0.0);
    EXPECT_LT(tin.residualCS, tin.totalCS);
}

// Fission is only counted and the break-up population goes to the run: neither leaves an output behind.
TEST(AbraAblaCascade, FissionAndBreakupOutputs)
{
    test::InstalledSession state;
    test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), EvaporationReaction{}, 1, 0);
    run.watchedNucleus = Celement(92, 146, 0, 0);
    AbraAbla& uranium = run.Add(92, 146, 650.0, 750.0, 100.0, 1);
    uranium.Cascade();
    EXPECT_GT(uranium.daughterCS[kChannelFission], 0.0);
    EXPECT_GT(uranium.daughterCS[kChannelBreakup], 0.0);
    EXPECT_LT(uranium.daughterCS[kChannelBreakup], uranium.totalCS);
    EXPECT_GT(uranium.fissionExcitationMean, 0.0);
    const WatchedNucleusRecord& watched = run.watched;
    ASSERT_TRUE(watched.daughterDistributions[kChannelFission]);
    EXPECT_EQ(watched.daughterDistributions[kChannelFission]->Low(), -10.0);
    EXPECT_EQ(watched.daughterDistributions[kChannelFission]->High(), -5.0);
    EXPECT_FALSE(watched.daughterDistributions[kChannelBreakup]);
    ASSERT_TRUE(watched.channelDistributions[kChannelBreakup]);
    EXPECT_STREQ(watched.channelDistributions[kChannelBreakup]->GetTitle(), "Breakup");
    EXPECT_GT(watched.channelDistributions[kChannelBreakup]->GetIntegral(), 0.0);
    // Every distribution of the nucleus is released; the daughters hold their feeds.
    EXPECT_FALSE(uranium.totalDistribution);
    for (int k = 0; k < kDecayChannelCount; ++k)
        EXPECT_EQ(uranium.outputs[k], nullptr);
    const AbraAbla& daughter = *run.Find(92, 145);
    ASSERT_TRUE(daughter.feeds[kChannel1n]);
    EXPECT_NEAR(daughter.feeds[kChannel1n]->GetIntegral(), uranium.daughterCS[kChannel1n],
                1e-12 * uranium.daughterCS[kChannel1n]);
}

// A run that admits no daughter: the evaporated cross section is counted but reaches nobody.
TEST(AbraAblaCascade, RefusedDaughtersReceiveNothing)
{
    test::InstalledSession state;
    test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), EvaporationReaction{}, 1, 0);
    run.refuseDaughters = true;
    AbraAbla& zirconium = run.Add(40, 40, 59.0, 61.0, 100.0, 0);
    run.Run();
    EXPECT_EQ(run.nuclei().size(), 1u);
    EXPECT_NEAR(zirconium.evaporatedCS + zirconium.residualCS, 100.0, 1e-9);   // fission is evaporated
    EXPECT_GT(zirconium.evaporatedCS, 99.0);
}

// Relative cuts of a one-nucleus run with few points: channels and residues far below the bound level
// are cut, and the cut cross section is accounted for.
TEST(AbraAblaCascade, BoundedCuts)
{
    test::InstalledSession state;
    test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options, 8), EvaporationReaction{}, 1, 0);
    run.boundedCuts = true;
    run.boundedCutLevel = 1.0;   // 0.01 x the initial 100 mb
    run.Add(40, 40, 59.0, 61.0, 100.0, 0);
    run.Run();
    const RunTotals t = totalsOf(run);
    EXPECT_GT(run.cutCounters[2], 0);
    EXPECT_GT(t.killed, 0.0);
    EXPECT_NEAR(t.residual + t.fission + t.breakup + t.killed, 100.0, 1e-9);
    test::EvaporationRunDouble uncut(test::RunSettingsOf(state.state().options, 8), EvaporationReaction{}, 1, 0);
    uncut.Add(40, 40, 59.0, 61.0, 100.0, 0);
    uncut.Run();
    EXPECT_LT(run.nuclei().size(), uncut.nuclei().size());
}

namespace {

// One channel's population over the parent's excitation, 10..30 MeV on 33 points, populated at the points
// from..to, with the channel arrays the decay steps would give: E_k = E - 8 MeV and U_k = E_k - kinetic(E).
struct ChannelFixture {
    ChannelFixture(int from, int to, const std::function<double(double)>& kinetic)
        : output(10.0, 30.0, 32, "1n", "MeV")
    {
        for (int i = 0; i <= 32; ++i) {
            const double x = output.GetGridX(i);
            E[i] = x - 8.0;
            U[i] = E[i] - kinetic(x);
            output.SetBin(i, i >= from && i <= to ? 1.0 : 0.0);
        }
    }
    // Hands the population to channel k of the nucleus with daughterCS[k].
    void attach(AbraAbla& nucleus, int k, double cs)
    {
        nucleus.outputs[k] = &output;
        nucleus.channelExcitation[k] = U;
        nucleus.channelAvailable[k] = E;
        nucleus.daughterCS[k] = cs;
        nucleus.daughterCount = 1;
    }
    distribution2 output;
    double U[33] = {};
    double E[33] = {};
};

} // namespace

TEST(ShapeDaughterPopulation, FastOption)
{
    test::InstalledSession state;
    EvaporationRunSettings settings = test::RunSettingsOf(state.state().options);
    settings.evaporationVelocity = 1;
    test::EvaporationRunDouble run(settings, EvaporationReaction{}, 1, 0);
    run.watchedNucleus = Celement(50, 70, 0, 0);
    AbraAbla& tin = run.Add(50, 70, 0.0, 0.0, 0.0, 0);
    {
        SCOPED_TRACE("the daughter lies between U at the first and the last populated point");
        // Kinetic energy 2 MeV up to E = 20 MeV, above it -1 MeV (as an unphysical map would give).
        ChannelFixture channel(2, 30, [](double x) { return x < 20.0 ? 2.0 : -1.0; });
        channel.attach(tin, kChannel1n, 5.0);
        tin.ShapeDaughterPopulation(kChannel1n, 2.0);
        EXPECT_EQ(tin.daughterCS[kChannel1n], 10.0);
        distribution2& daughter = channel.output;
        EXPECT_NEAR(daughter.GetIntegral(), 10.0, 1e-9);
        EXPECT_EQ(daughter.GetGridX(0), channel.U[2]);
        EXPECT_NEAR(daughter.GetGridX(32), channel.U[30], 1e-4 * channel.U[30]);
        EXPECT_EQ(run.watched.channelDistributions[kChannel1n]->GetNumberOfBins(), 32);
        // The emitted neutron's kinetic energy per point; where it would be negative it takes 1.0001 times
        // the previous point's.
        const distribution2& spectrum = *run.watched.particleSpectra[kChannel1n];
        EXPECT_NEAR(spectrum.GetGridX(0), 2.0, 1e-3);
        int checked = 0;
        for (int m = 1; m <= 32; ++m) {
            EXPECT_GE(spectrum.GetGridX(m), 0.0);
            if (daughter.GetGridX(m) > 15.0) {
                EXPECT_NEAR(spectrum.GetGridX(m), 1.0001 * spectrum.GetGridX(m - 1), 1e-12);
                ++checked;
            }
        }
        EXPECT_GT(checked, 5);
        EXPECT_EQ(tin.mainDaughter, " ");   // named by the cascade, not here
    }
    {
        SCOPED_TRACE("a negative first kinetic energy becomes 0");
        ChannelFixture channel(2, 30, [](double) { return -1.0; });
        channel.attach(tin, kChannel1n, 5.0);
        tin.ShapeDaughterPopulation(kChannel1n, 1.0);
        const distribution2& spectrum = *run.watched.particleSpectra[kChannel1n];
        for (int m = 0; m <= 32; ++m)
            EXPECT_EQ(spectrum.GetGridX(m), 0.0);
    }
}

TEST(ShapeDaughterPopulation, QualityOption)
{
    test::InstalledSession state;
    test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), EvaporationReaction{}, 1, 0);
    run.watchedNucleus = Celement(50, 70, 0, 0);
    AbraAbla& tin = run.Add(50, 70, 0.0, 0.0, 0.0, 0);
    // A narrow parent population around E = 28.1 MeV, 20.1 MeV above the threshold.
    ChannelFixture channel(28, 30, [](double) { return 2.0; });
    channel.attach(tin, kChannel1n, 5.0);
    tin.ShapeDaughterPopulation(kChannel1n, 1.0);
    distribution2& daughter = channel.output;
    EXPECT_NEAR(daughter.GetIntegral(), 5.0, 1e-9);
    // Down to 20 temperatures below, up to 0.999 of the highest available energy.
    EXPECT_EQ(daughter.GetGridX(0), 0.001);
    EXPECT_NEAR(daughter.GetGridX(32), 0.999 * channel.E[30], 1e-4 * channel.E[30]);
    distribution2& spectrum = *run.watched.particleSpectra[kChannel1n];
    EXPECT_STREQ(spectrum.GetDimensionText(), "particle");
    EXPECT_NEAR(spectrum.GetGridX(0), 0.001, 1e-12);
    EXPECT_NEAR(spectrum.GetIntegral(), 5.0, 1e-9);
    // Ref: Phys. Rev. 52 (1937) 295: a neutron evaporation spectrum eps exp(-eps / T) has
    // the mean kinetic energy 2T, T the daughter's temperature; within 15 % for the level-density
    // parameter's change over the spectrum and the grid.
    const Celement daughterNucleus(50, 69, 0, 0);
    const double Emax = channel.E[29];
    const double T = NuclearTemperature(test::RunSettingsOf(state.state().options).decay.levelDensity, daughterNucleus, Emax, false);
    EXPECT_NEAR(spectrum.Mean(), 2.0 * T, 0.15 * 2.0 * T);
}

// Fission and break-up are only counted, and channels below the fine threshold of the run's mode
// (1e-20 mb in an abrasion run, 1e-30 mb otherwise) give their daughter nothing: their outputs are emptied.
TEST(ShapeDaughterPopulation, FissionBreakupAndSmallChannelsAreEmptied)
{
    test::InstalledSession state;
    struct Row { const char* what; int mode, k; double cs, f; bool emptied; };
    const Row rows[] = {
        {"fission", 1, kChannelFission, 3.0, 0.5, true},
        {"break-up", 1, kChannelBreakup, 3.0, 0.5, true},
        {"below the fine threshold of a one-nucleus run", 1, kChannel1p, 1e-31, 1.0, true},
        {"above it", 1, kChannel1p, 5e-21, 1.0, false},
        {"below the fine threshold of an abrasion run", 0, kChannel1p, 5e-21, 1.0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        test::EvaporationRunDouble run(test::RunSettingsOf(state.state().options), EvaporationReaction{}, r.mode,
                                       0);
        AbraAbla& uranium = run.Add(92, 146, 0.0, 0.0, 0.0, 0);
        ChannelFixture channel(2, 30, [](double) { return 2.0; });
        channel.attach(uranium, r.k, r.cs);
        uranium.ShapeDaughterPopulation(r.k, r.f);
        EXPECT_EQ(uranium.daughterCS[r.k], r.cs * r.f);
        if (r.emptied) {
            EXPECT_EQ(channel.output.Low(), -10.0);
            EXPECT_EQ(channel.output.High(), -5.0);
            EXPECT_EQ(uranium.channelExcitation[r.k], nullptr);
            EXPECT_EQ(uranium.channelAvailable[r.k], nullptr);
            EXPECT_EQ(uranium.daughterCount, 0);
        } else {
            EXPECT_GT(channel.output.Low(), 0.0);
            EXPECT_NEAR(channel.output.GetIntegral(), r.cs, 1e-9 * r.cs);
            EXPECT_EQ(uranium.daughterCount, 1);
        }
        uranium.outputs[r.k] = nullptr;
    }
}
