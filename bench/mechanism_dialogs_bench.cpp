// The evaporation settings dialog recomputes its prefragment panel (two prefragment searches) after each
// burst of typing in the nucleus cells, and its level-density window evaluates three state-density models
// at 601 energies in three plots (offscreen Qt application). Budgets: a panel refresh for 48Ca -> 42S
// under 50 ms, a level-density window under 200 ms.
#include "bench_session.h"
#include "dialogs/mechanism/FusionReactionSource.h"
#include "dialogs/mechanism/PrefragmentPanel.h"
#include "dialogs/mechanism/plot_contents.h"
#include "dialogs/mechanism/ui/fusion_plot_windows.h"
#include "dialogs/mechanism/ui/mechanism_plot_windows.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "plot/ui/TGraph.h"
#include "qt_bench_main.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

#include <benchmark/benchmark.h>

// Both searches for 42S from 48Ca at 140 MeV/u on beryllium, with the cross section left out (a constant).
static void BM_PrefragmentPanelRefresh(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::Cproj beam(20, 28, 20, 140.0, 1.0, zefo::Cproj::kPnA);
    zefo::Compound beryllium(4, 1000.0, 0);
    zefo::ReactionPartners partners;
    partners.beam = &beam;
    partners.target = &beryllium;
    zefo::Fireball fixed(zefo::kFixedFireballParameters);
    const zefo::Celement sulfur42(16, 26, 0, 0);
    const auto crossSection = [](int, int) { return 1.0; };
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zefo::RefreshPrefragmentPanel(session.state().options, fixed, partners, sulfur42, crossSection));
}
BENCHMARK(BM_PrefragmentPanelRefresh)->Unit(benchmark::kMillisecond);

// The level-density window of 208Pb: models A, B and C at 601 energies in three plots, the window made,
// painted once and closed.
static void BM_LevelDensityWindow(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::Celement lead(82, 126, 0, 0);
    for (auto _ : state) {
        zefo::TGraph* graph = zefo::ShowLevelDensityWindow(nullptr, session.state(), lead);
        graph->repaint();
        graph->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_LevelDensityWindow)->Unit(benchmark::kMillisecond);

// Its contents alone.
static void BM_LevelDensityWindowContents(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::DecayWidthSettings settings = zefo::DecayWidthSettingsFrom(session.state().options);
    const zefo::Celement lead(82, 126, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::LevelDensityPlotContents(settings, lead, "208Pb"));
}
BENCHMARK(BM_LevelDensityWindowContents)->Unit(benchmark::kMillisecond);

// The fusion dialog's potential-map window for 48Ca + 208Pb at 4.8 MeV/u: 100 R points per row of L in
// two cell maps, made, painted once and closed; the window's bar steps once per row. Budget: 2 s.
static void BM_FusionPotentialMapWindow(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Options& options = session.state().options;
    const zefo::Celement calcium(20, 28, 0, 1), lead(82, 126, 0, 1);
    zefo::ReactionNewSource source(
        std::make_unique<zefo::ReactionNew>(zefo::FusionSettingsFrom(options), calcium, lead, 4.8, false),
        [&options] { return zefo::DecayWidthSettingsFrom(options); });
    const zefo::FusionPlotReaction reaction = source.PlotReaction();
    for (auto _ : state) {
        zefo::TGraph* graph =
            zefo::ShowPotentialMapWindow(nullptr, options, session.state().calculation, reaction);
        graph->repaint();
        graph->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const zefo::FusionPotentialMaps maps = zefo::PotentialMaps(options.option, reaction);
    state.counters["rows"] = maps.rows;
}
BENCHMARK(BM_FusionPotentialMapWindow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return zefo::bench::RunQtBenchmarks(argc, argv); }
