// The "all nuclei" command of the default experiment: 48Ca at 140 MeV/u on a 9Be target of 100 mg/cm2 in
// front of the default line, projectile fragmentation, every known nucleus from Z 21, N 30 down to
// hydrogen, through the program's own calculation steps without windows. One iteration is one whole
// command (the store emptied before it).
//
// Variants: the transport the program installs today (it carries nothing, so the time is that of
// everything around the transport: cross sections, the production step through target and stripper, the
// loop), the same with charge states on (the recursion over the charge states of the line's rigidity
// blocks), a transport that passes and stores every fragment (the store and its look-ups as the line
// transport will fill them), and the command in the started program (offscreen) with the program's user
// hooks: input held off, ESC polled before every nucleus, the progress window, the status bar and the
// chart redrawn every ten nuclei.
#include "app/TApp.h"
#include "app/TMainWindow.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "nucdata/Creglage.h"
#include "platform/ui/QtUserHooks.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "session/program_start.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/energy_distributions.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/ui/TMyGauge.h"
#include "bench_session.h"
#include "program_folder.h"
#include "qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace zefo;

namespace {

class PassingTransport : public FragmentTransport {
public:
    int TransportFragmentWithOwnSettings(Ccalc& fragment, int) override
    {
        StoreCalculatedFragment(fragment);
        return 1;
    }
    TransportStepEnergies TransportStep(const Creglage& fragment, int strip) override
    {
        return ProductionStepEnergies(fragment, strip != 0);
    }
};

// The program's steps, counting the nuclei calculated.
class CountingSteps : public ProgramCalculationSteps {
public:
    using ProgramCalculationSteps::ProgramCalculationSteps;
    long calculations = 0;
    void CalculateChargeStatesTransmission(int mode, int flag) override
    {
        ++calculations;
        ProgramCalculationSteps::CalculateChargeStatesTransmission(mode, flag);
    }
};

// The default experiment's settings in a session with the default line.
void setUpExperiment(Session& s, bool chargeStates)
{
    s.lineSetup.line->TargetBlock()->Material().SetThickness(100.0, 1);   // mg/cm2
    s.lineSetup.calcBlock->Recount(*s.lineSetup.line);
    ResizeChargeStateArrays(s.options, *s.lineSetup.line);
    s.lineSetup.settingFragment->SizeChargeStates();
    s.options.option.Display_ChargeState = chargeStates ? 1 : 0;
    s.options.option.Mechanism_Reaction = 0;
    s.options.MechanismMask = 1;
}

void BM_AllNucleiOfTheDefaultExperiment(benchmark::State& state, bool chargeStates, bool passing)
{
    bench::InstalledSession scoped;
    Session& s = scoped.state();
    BuildDefaultBeamLine(*s.lineSetup.line);
    setUpExperiment(s, chargeStates);
    if (passing)
        InstallFragmentTransport(std::make_unique<PassingTransport>());

    CountingSteps steps(s);
    CalculationCommands commands(s, steps);
    for (auto _ : state) {
        state.PauseTiming();
        ClearCalculatedFragments();
        steps.calculations = 0;
        state.ResumeTiming();
        commands.AllNuclei();
    }
    state.counters["nuclei"] = static_cast<double>(steps.calculations);
    state.counters["stored"] = CalculatedFragments().Top() + 1;
    state.counters["s_per_nucleus"] = benchmark::Counter(static_cast<double>(steps.calculations),
                                                          benchmark::Counter::kIsIterationInvariantRate
                                                              | benchmark::Counter::kInvert);
}

void BM_AllNucleiInTheStartedProgram(benchmark::State& state)
{
    bench::ProgramFolder folder;
    QtUserHooks hooks(folder.program.string() + "/");
    hooks.progressWindow = MakeGaugeProgressWindow;
    ScopedUserHooks installed(hooks);
    Session session;
    const char* argv[] = {"zefo"};
    RecordCommandLine(session.options.paths, folder.program.string() + "/", 1, argv);
    auto app = std::make_unique<TApp>(session);
    app->userFolderPlaces = [&folder] { return UserFolderPlaces{(folder.root / "Documents").string(), {}, {}}; };
    if (!app->InitInstance())
        std::abort();
    QCoreApplication::processEvents();
    setUpExperiment(session, false);
    for (auto _ : state) {
        state.PauseTiming();
        ClearCalculatedFragments();
        state.ResumeTiming();
        app->MainWindow()->CmAllNuclei();
    }
    app.reset();
}

} // namespace

BENCHMARK_CAPTURE(BM_AllNucleiOfTheDefaultExperiment, program_transport, false, false)
    ->Unit(benchmark::kSecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_AllNucleiOfTheDefaultExperiment, charge_states, true, false)
    ->Unit(benchmark::kSecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_AllNucleiOfTheDefaultExperiment, passing_transport, false, true)
    ->Unit(benchmark::kSecond)
    ->Iterations(3);
BENCHMARK(BM_AllNucleiInTheStartedProgram)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
