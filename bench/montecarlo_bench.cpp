// Monte Carlo events of the line's ray transport, on one core:
// - the unreacted beam through 10 optical blocks (drifts and dipoles, target and stripper empty) with
//   transfer maps of order 1, 2 and 3;
// - 42Si made in the target of the 48Ca separator (target, stripper, dipole - wedge - dipole, a silicon
//   detector behind the focal slits), every [MC_options] switch on, with reaction_ang 0 (the angle
//   sampler rebuilt per event) and 1, and with the lateral straggling on and off;
// counters: energy-loss calls and allocations per event after the warm-up.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_M.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "montecarlo/LineRayTransport.h"
#include "montecarlo/McCounterTable.h"
#include "montecarlo/McIsotope.h"
#include "options/Options.h"
#include "session/Session.h"
#include "support/counting_allocator.h"
#include "support/separator_fixture.h"
#include "transport/Ccalc.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace zefo;

namespace {

using Separator = test::SeparatorFixture;

struct Events {
    Separator line;
    CalculationContext context = CalculationContextOf(line.state());
    LineRayTransport transport{context, 4711};
    McCounterTable counters;
    std::unique_ptr<MC_TransPlot> entry;

    void Make(int Z, int N, BLOCK* axes)
    {
        auto fragment = std::make_unique<Ccalc>(Z, N);
        fragment->SizeValueArray();
        fragment->SetMechanism(0);
        fragment->SizeChargeStates();
        fragment->SetAllChargeStates(Z);
        entry = std::make_unique<MC_TransPlot>(std::move(fragment), &transport);
        entry->counters = &counters;
        LineSetup& setup = line.state().lineSetup;
        entry->axes[0] = TransPlot_component(mckind::kX, BlockRef(setup, axes), {}, {});
        entry->axes[1] = TransPlot_component(mckind::kEnergyLoss, BlockRef(setup, axes), {}, {});
    }
    void Run(benchmark::State& state)
    {
        double x = 0.0, y = 0.0;
        for (int i = 0; i < 2000; ++i)   // warm-up: range tables, counter rows
            TransportRayThroughBlocks(*entry, x, y);
        const long long calls = entry->isotope->energyLossCalls;
        const long allocations = test::AllocationCount();
        long long events = 0, passed = 0;
        for (auto _ : state) {
            passed += TransportRayThroughBlocks(*entry, x, y) == 1;
            ++events;
        }
        state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
        state.counters["passed"] = static_cast<double>(passed) / static_cast<double>(events);
        state.counters["eloss/event"] =
            static_cast<double>(entry->isotope->energyLossCalls - calls) / static_cast<double>(events);
        state.counters["allocs/event"] =
            static_cast<double>(test::AllocationCount() - allocations) / static_cast<double>(events);
    }
};

// The beam itself through 10 optical blocks; range(0): the order of the dipoles' maps.
void BM_BeamThroughTenOpticalBlocks(benchmark::State& state)
{
    Events ev;
    BeamLine& line = *ev.line.state().lineSetup.line;
    line.TargetBlock()->Material().SetThickness(0.0, 3);
    line.StripperBlock()->Material().SetThickness(0.0, 3);
    ev.line.wedge->SetEnabled(false);
    ev.line.OpenAllSlits();
    BLOCK* last = ev.line.focalSlits;
    for (int i = 0; i < 4; ++i) {
        auto* drift = static_cast<BLOCK_Drift*>(CreateBlock(blockkind::kDrift, "extra", last));
        drift->SetLength(1.0, false);
        last = drift;
    }
    const int order = static_cast<int>(state.range(0));
    for (BLOCK_D* dipole : {ev.line.D1, ev.line.D2}) {
        dipole->SetSecondOrder(order >= 2);
        dipole->SetHighOrder(order >= 3);
    }
    ev.line.state().options.option.MC_options_HighOrder = order >= 3;
    ev.Make(Separator::kBeamZ, Separator::kBeamN, last);
    ev.entry->Prepare();
    ev.Run(state);
}
BENCHMARK(BM_BeamThroughTenOpticalBlocks)->Arg(1)->Arg(2)->Arg(3);

// 42Si made in the target through the separator with a detector; range(0): reaction_ang, range(1):
// strag_lat (the lateral spread integrates the angular straggling over 50 energies in every step).
void BM_FragmentThroughTheSeparator(benchmark::State& state)
{
    Events ev;
    s_option& o = ev.line.state().options.option;
    o.MC_options_strag_ang = o.MC_options_strag_ene = o.MC_options_strag_lat = 1;
    o.MC_options_defect = o.MC_options_loss_reaction = o.MC_options_resolution = 1;
    o.MC_options_XYresolution = o.MC_options_ang_acceptance = o.MC_options_HighOrder = 1;
    o.MC_options_reaction_ang = static_cast<int>(state.range(0));
    o.MC_options_strag_lat = static_cast<int>(state.range(1));
    auto* detector = static_cast<BLOCK_M*>(CreateBlock(blockkind::kMaterial, "Si detector", ev.line.focalSlits));
    detector->Material().SetIngredientZ(0, 14, true);
    detector->Material().SetThickness(100.0, 3);
    ev.Make(Separator::kFragmentZ, Separator::kFragmentN, detector);
    ev.entry->Prepare();
    ev.Run(state);
}
BENCHMARK(BM_FragmentThroughTheSeparator)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0});

} // namespace
