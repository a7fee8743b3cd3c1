// Reaction models: the reaction cross section the transport asks for per energy bin, and one full fusion
// record with its potential scans as the fusion plots ask for per energy.
#include "bench_session.h"
#include "dialogs/mechanism/FusionPartialCrossSections.h"
#include "dialogs/mechanism/FusionReactionSource.h"
#include "dialogs/mechanism/fusion_plots.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/fusion/reaction_cross_sections.h"
#include "session/Session.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A state whose mass table in use holds the formula-2 masses of Z 1..120 (N 0..200) as if read.
struct FilledMasses {
    zefo::ScopedSession state;
    FilledMasses()
    {
        state.state().nuclear.SetupStage = 2;
        state.state().options.paths.workFolder = "/nonexistent/";
        state.state().nuclear.mass = std::make_unique<zefo::s_mass>(0, 0, 2);
        zefo::s_me_table& table = state.state().nuclear.mass->currentTable();
        for (int Z = 1; Z <= 120; ++Z)
            for (int N = 0; N <= 200; ++N)
                table.SetEntryFlagged(Z + N, Z, zefo::LiquidDropMassExcess(Z + N, Z, 2, true), 0.01, 1);
    }
};

} // namespace

// One energy bin of a 40Ar beam in a beryllium target (one element) and in polyethylene (two).
static void BM_FusionCrossSectionOnCompound(benchmark::State& state)
{
    FilledMasses masses;
    zefo::Compound material(zefo::LayerDefaults{}, 4, 1000.0, 1);
    if (state.range(0) == 2) {
        material = zefo::Compound(zefo::LayerDefaults{}, 6, 100.0, 1);
        material.SetIngredientUsed(1, true, true);
        material.SetIngredientZ(1, 1, true);
    }
    const zefo::Celement ion(18, 22, 0, 1);
    double E = 100.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zefo::FusionCrossSectionOnCompound(masses.state.state().nuclear,
                                                                     masses.state.state().options.option, ion,
                                                                     material, E));
        E = E < 200.0 ? E + 0.5 : 100.0;
    }
}
BENCHMARK(BM_FusionCrossSectionOnCompound)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// 48Ca + 208Pb near the barrier: Bass fusion, the s-wave barrier, the critical, fusion and contact angular
// momenta (the option's Woods-Saxon potential: range 1; Bass: range 0).
static void BM_ReactionNew_FullMode(benchmark::State& state)
{
    FilledMasses masses;
    masses.state.state().options.option.Fusion_Potential = static_cast<int>(state.range(0));
    const zefo::Options& options = masses.state.state().options;
    const zefo::Celement calcium(20, 28, 0, 1), lead(82, 126, 0, 1);
    double E = 4.8;
    for (auto _ : state) {
        zefo::ReactionNew reaction(zefo::FusionSettingsFrom(options, masses.state.state().nuclear), calcium, lead, E,
                                   false);
        benchmark::DoNotOptimize(reaction.Lcontact);
        E = E < 6.0 ? E + 0.05 : 4.8;
    }
}
BENCHMARK(BM_ReactionNew_FullMode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

namespace {

// 48Ca + 208Pb at 4.8 MeV/u with the installation's masses and fission barriers, as the fusion dialog
// opens it.
struct CalciumOnLead {
    zefo::bench::InstalledSession installed;
    std::unique_ptr<zefo::ReactionNewSource> source;
    CalciumOnLead()
    {
        zefo::Options& options = installed.state().options;
        const zefo::Celement calcium(20, 28, 0, 1), lead(82, 126, 0, 1);
        source = std::make_unique<zefo::ReactionNewSource>(
            std::make_unique<zefo::ReactionNew>(zefo::FusionSettingsFrom(options, installed.state().nuclear),
                                                calcium,
                                                lead, 4.8, false),
            [&options] { return zefo::DecayWidthSettingsFrom(options); });
    }
};

} // namespace

// The first-step de-excitation grid of the fusion dialog (one decay of the compound nucleus per L up to N);
// the dialog keeps it until the settings change. Target: under 1 s.
static void BM_FusionDeexcitationGrid(benchmark::State& state)
{
    CalciumOnLead reaction;
    const zefo::FusionPlotReaction r = reaction.source->PlotReaction();
    for (auto _ : state) {
        zefo::DeexcitationChannels grid;
        grid.Compute(r.view.Lmax(), 60, r.view.Lcrit, [&](int L) { return reaction.source->Decay(L); });
        benchmark::DoNotOptimize(grid.maximum(0));
        state.counters["N"] = grid.N();
        state.counters["Pfis_L0"] = grid.at(zefo::kFirstStepFission, 0);
        state.counters["Pevap_L0"] = grid.at(zefo::kFirstStepEvaporation, 0);
    }
}
BENCHMARK(BM_FusionDeexcitationGrid)->Unit(benchmark::kMillisecond);

// The cells of the two potential maps (100 R points per row of L) without the window.
static void BM_FusionPotentialMapCells(benchmark::State& state)
{
    CalciumOnLead reaction;
    const zefo::FusionPlotReaction r = reaction.source->PlotReaction();
    const zefo::s_option& option = reaction.installed.state().options.option;
    for (auto _ : state) {
        const zefo::FusionPotentialMaps maps = zefo::PotentialMaps(option, r);
        benchmark::DoNotOptimize(maps.potential.back().value);
        state.counters["rows"] = maps.rows;
    }
}
BENCHMARK(BM_FusionPotentialMapCells)->Unit(benchmark::kMillisecond);
