// The search for the best combination of charge states with the program's services (charge-state models,
// energy losses, retuning the line) and a transport double that answers at once with a rate peaked at
// one combination (the line transport is not part of this cost). Two lines:
// - the sample document (48Ca on Be, stripper, two dipoles and a Wien filter): 42Si;
// - target, carbon stripper, D1, a second carbon stripper foil, D2: 132Sn at 30 MeV/u.
// "leaves" counts the combinations transported per search.
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "nucdata/Creglage.h"
#include "platform/user_hooks.h"
#include "selection/charge_state_optimisation.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "selection/charge_search_services.h"
#include "bench_session.h"
#include "transport/transport_in_force.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace zefo;

namespace {

// Rates peaked at charge states peak - 1 at every block; stores nothing.
class PeakedTransport : public FragmentTransport {
public:
    PeakedTransport(double energy_MeVu, int peak) : m_energy(energy_MeVu), m_peak(peak) {}
    int TransportFragmentWithOwnSettings(Ccalc& fragment, int) override
    {
        double rate = 1000.0;
        for (int i = 0; i < fragment.GetChargeStateCount(); ++i)
            rate /= 1.0 + std::abs(fragment.GetChargeState(i) - (m_peak - 1));
        fragment.SetValue(Ccalc::kProductionRate, rate);
        return 1;
    }
    TransportStepEnergies TransportStep(const Creglage&, int) override
    {
        return {m_energy, m_energy, m_energy, m_energy};
    }

private:
    double m_energy;
    int m_peak;
};

void runSearch(benchmark::State& state, Session& g, Creglage fragment)
{
    UserHooks silent;
    LineChargeSearchServices services(g.options, zefo::CalculationContextOf(g));
    g.calculation.QuietFlag = true;
    int leaves = 0;
    for (auto _ : state) {
        Creglage f = fragment;
        const ChargeSearchResult r = SearchBestChargeStates(f, services, silent, false);
        leaves = r.leaves;
        benchmark::DoNotOptimize(r.best);
    }
    state.counters["leaves"] = leaves;
}

void BM_OptimizeChargeStates_42Si_SampleLine(benchmark::State& state)
{
    bench::InstalledSession scoped;
    Session& g = scoped.state();
    const std::string sample = std::string(ZEFO_SOURCE_DIR) + "/examples/48Ca_Be_two_dipoles.zpp";
    Result<DocumentText> file = DocumentText::Load(sample);
    if (!file) {
        state.SkipWithError(file.error.message.c_str());
        return;
    }
    DocumentFileContext context = DocumentFileContextOf(g);
    if (!ReadDocumentFile(context, *file.value, filekind::kDocument, file.value->VersionNumber().value_or(0), false)) {
        state.SkipWithError("the sample document was not read");
        return;
    }
    g.lineSetup.calcBlock->LineChanged(*g.lineSetup.line);
    ResizeChargeStateArrays(g.options, *g.lineSetup.line);
    InstallFragmentTransport(std::make_unique<PeakedTransport>(100.0, 14));
    Creglage si(g.options.option, 14, 28, 14);
    si.SizeChargeStates();
    runSearch(state, g, si);
    InstallFragmentTransport(nullptr);
}
BENCHMARK(BM_OptimizeChargeStates_42Si_SampleLine)->Unit(benchmark::kMillisecond);

void BM_OptimizeChargeStates_132Sn_TwoStrippers(benchmark::State& state)
{
    bench::InstalledSession scoped;
    Session& g = scoped.state();
    CurrentBeamLine().StripperBlock()->Material().SetThickness(20.0, 1);
    CreateBlock(blockkind::kDipole, "D1", nullptr);
    auto* foil = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, "C2", nullptr));
    foil->Material().SetIngredientZ(0, 6, true);
    foil->Material().SetThickness(10.0, 1);
    CreateBlock(blockkind::kDipole, "D2", nullptr);
    g.lineSetup.calcBlock->LineChanged(*g.lineSetup.line);
    ResizeChargeStateArrays(g.options, *g.lineSetup.line);
    InstallFragmentTransport(std::make_unique<PeakedTransport>(30.0, 48));
    Creglage sn(g.options.option, 50, 82, 50);
    sn.SizeChargeStates();
    runSearch(state, g, sn);
    InstallFragmentTransport(nullptr);
}
BENCHMARK(BM_OptimizeChargeStates_132Sn_TwoStrippers)->Unit(benchmark::kMillisecond);

} // namespace
