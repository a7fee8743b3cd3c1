// The store of calculated fragments: the transport stores every transmitted fragment, and each store first
// looks the fragment up among all entries, so a look-up that misses walks the whole table.
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "session/Session.h"
#include "bench_session.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A store of n fragments of Z 10..99 with one charge state each.
struct FilledStore {
    zefo::bench::InstalledSession state;
    explicit FilledStore(int n)
    {
        auto& fragments = zefo::CalculatedFragments().fragments;
        for (int i = 0; i < n; ++i) {
            zefo::Ccalc f(10 + i % 90, 10 + i / 90);
            f.SetValue(zefo::Ccalc::kProductionRate, 1.0);
            fragments.push_back(std::make_unique<zefo::Ccalc>(f));
        }
    }
};

} // namespace

static void BM_FindCalculatedFragment_Miss(benchmark::State& state)   // range(0): entries in the store
{
    FilledStore store(static_cast<int>(state.range(0)));
    const zefo::Ccalc absent(150, 250);
    const zefo::CalculatedFragmentStore& fragments =
        zefo::CalculatedFragments(store.state.state().calculation);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::FindCalculatedFragment(fragments, absent, 3, 0, nullptr));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindCalculatedFragment_Miss)->Arg(1000)->Arg(40000)->Unit(benchmark::kMicrosecond);

static void BM_StoreCalculatedFragment_Existing(benchmark::State& state)   // the last entry, stored again
{
    FilledStore store(static_cast<int>(state.range(0)));
    const zefo::CalculationContext context = zefo::CalculationContextOf(store.state.state());
    const int lastIndex = static_cast<int>(state.range(0)) - 1;
    const zefo::Ccalc last = zefo::CalculatedFragments(context.state).Entry(lastIndex);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::StoreCalculatedFragment(context, last));
}
BENCHMARK(BM_StoreCalculatedFragment_Existing)->Arg(1000)->Arg(40000)->Unit(benchmark::kMicrosecond);

static void BM_AllMechanismsTransmission(benchmark::State& state)
{
    FilledStore store(static_cast<int>(state.range(0)));
    const zefo::Celement nucleus(50, 60, 0, 0);
    const zefo::CalculationContext context = zefo::CalculationContextOf(store.state.state());
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::AllMechanismsTransmission(context, nucleus, true));
}
BENCHMARK(BM_AllMechanismsTransmission)->Arg(40000)->Unit(benchmark::kMicrosecond);
