// Fission fragment cross sections of 238U: the fill of all fragment tables with the post-scission
// evaporation at the default settings (the expensive step, one evaporation run per primary fragment), the
// primary fill alone, and one cached fragment look-up (what the transport asks per fission product).
// Also the two Coulomb-fission plots the user waits for with a progress bar, 238U at 500 MeV/u on lead:
// the electromagnetic excitation (33 evaporation runs) and the fragment cross sections (the
// electromagnetic-fission spectrum, then the fragment tables at the offsets it weights).
// The TKE scan of 236U* at 30 MeV over its fragment charges (two evaporation runs per split), whole and
// stopped with ESC after its first split: how long the user waits for a stop to be answered.
#include "bench_session.h"
#include "dialogs/montecarlo/fission_tke_scan.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "resultplots/em_excitation_plot.h"
#include "resultplots/fission_cross_section_plots.h"
#include "resultplots/fission_plot_models.h"
#include "session/Session.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zefo;

struct Uranium {
    bench::InstalledSession state;
    FissionCS fission{state.state().options, state.state().nuclear, Celement(92, 146, 92, 0), 3};

    explicit Uranium(bool postScission)
    {
        fission.SetPostScissionEvaporation(postScission);
        fission.SetCrossSection(1000.0, true);
        fission.SetExcitationEnergy(fission.fissionBarrier + 6.0, true);
    }
};

void BM_FillMatrices_PostScission(benchmark::State& st)
{
    Uranium u(true);
    for (auto _ : st) {
        u.fission.ResetCache();
        benchmark::DoNotOptimize(u.fission.FillMatrices(2, 200));
    }
    st.counters["fragments"] = u.fission.fragmentCount;
}
BENCHMARK(BM_FillMatrices_PostScission)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_FillMatrices_Primary(benchmark::State& st)
{
    Uranium u(false);
    for (auto _ : st) {
        u.fission.ResetCache();
        benchmark::DoNotOptimize(u.fission.FillMatrices(2, 200));
    }
}
BENCHMARK(BM_FillMatrices_Primary)->Unit(benchmark::kMillisecond);

void BM_FragmentCS_Cached(benchmark::State& st)
{
    Uranium u(false);
    u.fission.FillMatrices(2, 200);
    int Z = 30, N = 50;
    for (auto _ : st) {
        benchmark::DoNotOptimize(u.fission.FragmentCS(Z, N, false));
        if (++Z > 60) {
            Z = 30;
            N = N >= 90 ? 50 : N + 1;
        }
    }
}
BENCHMARK(BM_FragmentCS_Cached);

struct UraniumOnLead {
    bench::InstalledSession state;
    Cproj uranium{92, 146, 92, 500.0, 1.0, Cproj::kPnA};
    Compound lead{LayerDefaults{}, 82, 1000.0, 0};
    FissionPlotContext context()
    {
        EvaporationReaction reaction;
        reaction.partners.beam = &uranium;
        reaction.partners.target = &lead;
        Session& s = state.state();
        reaction.options = &s.options;
        reaction.nuclear = &s.nuclear;
        return {s.options, s.nuclear, uranium, &lead, reaction};
    }
};

void BM_EMExcitationPlot_UraniumOnLead(benchmark::State& st)
{
    UraniumOnLead u;
    EMExcitationModelsInForce models(u.context());
    const EMExcitationRequest request{u.uranium.LabelWithEnergy(0), u.uranium.Name(10), u.lead.FormulaText(0)};
    for (auto _ : st)
        benchmark::DoNotOptimize(BuildEMExcitationPlot(request, models, u.state.state().options.values, {}));
}
BENCHMARK(BM_EMExcitationPlot_UraniumOnLead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_FissionFragmentCrossSections_UraniumOnLead(benchmark::State& st)
{
    UraniumOnLead u;
    FissionPlotModelsInForce models(u.context());
    FissionPlotRequest request;
    request.Zp = 92;
    request.Np = 146;
    request.energy_MeVu = 500.0;
    request.Zf = 50;
    request.Nf = 82;
    request.normalization = 1;
    for (auto _ : st)
        benchmark::DoNotOptimize(BuildFissionFragmentCrossSections(request, 0, models, {}));
}
BENCHMARK(BM_FissionFragmentCrossSections_UraniumOnLead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// 236U* at 30 MeV breaking up at rest; the scan splits it 89 ways.
ReactionCinematique excitedUranium(const Session& s)
{
    const Celement u236(92, 144, 92, 0), carbon(6, 6, 6, 0), tin(50, 82, 50, 0), molybdenum(42, 62, 42, 0);
    return ReactionCinematique(s.nuclear, s.options.option, 0.001, u236, 30.0, carbon, 0.0, tin, 0.0,
                               molybdenum,
                               0.0, true);
}

void BM_FissionTkeScan_Uranium236(benchmark::State& st)
{
    bench::InstalledSession installed;
    Session& session = installed.state();
    const ReactionCinematique reaction = excitedUranium(session);
    const FissionScanContext context{session.options, session.nuclear};
    std::size_t splits = 0;
    for (auto _ : st) {
        const FissionTkeScanResult r = FissionTkeScan(reaction, context, {});
        splits = r.splits.size();
        benchmark::DoNotOptimize(r.curves.data());
    }
    st.counters["splits"] = static_cast<double>(splits);
    st.counters["s_per_split"] = benchmark::Counter(static_cast<double>(splits * st.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FissionTkeScan_Uranium236)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_FissionTkeScan_EscapeAfterFirstSplit(benchmark::State& st)
{
    bench::InstalledSession installed;
    Session& session = installed.state();
    const ReactionCinematique reaction = excitedUranium(session);
    const FissionScanContext context{session.options, session.nuclear};
    ScanHooks hooks;
    hooks.escapePressed = [] { return true; };
    for (auto _ : st)
        benchmark::DoNotOptimize(FissionTkeScan(reaction, context, hooks).splits.size());
}
BENCHMARK(BM_FissionTkeScan_EscapeAfterFirstSplit)->Unit(benchmark::kMillisecond);

} // namespace
