// Fission fragment cross sections of 238U: the fill of all fragment tables with the post-scission
// evaporation at the default settings (the expensive step, one evaporation run per primary fragment), the
// primary fill alone, and one cached fragment look-up (what the transport asks per fission product).
#include "bench_session.h"
#include "options/Options.h"
#include "reactions/fission/FissionCS.h"
#include "session/Session.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zefo;

struct Uranium {
    bench::InstalledSession state;
    FissionCS fission{state.state().options, Celement(92, 146, 92, 0), 3};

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

} // namespace
