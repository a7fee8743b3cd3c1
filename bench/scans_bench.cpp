// The main window's scans in the started program (offscreen) on the sample document (48Ca at 140 MeV/u
// on 1800 mg/cm2 of Be, two dipoles, a wedge and a Wien filter, set on 42S), tuned to its setting
// fragment, with the program's own services, progress window and plot window. The question before each
// scan is answered at once with the settings given; one iteration is one whole command, its plot window
// closed afterwards outside the timing.
//
// - Brho scan of the first dipole over its tuned Brho -10 % .. +10 % with NP 8, 32 and 100 points, without
//   background; and with NP 8 and the background rate of a 5 x 5 rectangle of nuclei around 42S.
//   Counter s_per_point: the time of one point, also the longest wait for an answer to ESC.
// - Gas-pressure scan of a gas-filled separator added behind the last dipole, 0.1 .. 10 Torr, NP 8 and 32.
// - Range optimiser: behind the last dipole a silicon degrader, a 100 mg/cm2 silicon window and a 50 mg/cm2
//   silicon stopper; the degrader thickness scanned from 0 to the range of 42S in it, 180 steps (181 points,
//   each a transport of the fragment to the stopper with its implantation profile), the real line physics.
#include "app/TApp.h"
#include "app/TMainWindow.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "calculators/RangeOptimizer.h"
#include "calculators/range_optimizer_line.h"
#include "nucdata/Creglage.h"
#include "platform/ui/QtUserHooks.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "session/program_start.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/ui/TMyGauge.h"
#include "program_folder.h"
#include "qt_bench_main.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace zefo;

namespace {

// A main window whose nucleus questions are answered with OK at once: the scans then run on the
// settings the benchmark gives.
class AnsweringWindow : public TMainWindow {
public:
    using TMainWindow::TMainWindow;
    int RunChooseDialog(int, NucleusChoice&) override { return IDOK; }
};

// The program's hooks (ESC, the progress window) with its message boxes answered silently.
class SilentQtHooks : public QtUserHooks {
public:
    using QtUserHooks::QtUserHooks;
    int messageBox(const std::string&, const std::string&, unsigned) override { return IDOK; }
};

class BenchApp : public TApp {
public:
    explicit BenchApp(Session& session) : TApp(session), m_session(session) {}

protected:
    TMainWindow* MakeMainWindow() override { return new AnsweringWindow(m_session, settingsFiles); }

private:
    Session& m_session;
};

struct SampleProgram {
    bench::ProgramFolder folder;
    SilentQtHooks hooks{folder.program.string() + "/"};
    ScopedUserHooks installed{hooks};
    Session session;
    std::unique_ptr<BenchApp> app;

    SampleProgram()
    {
        hooks.progressWindow = MakeGaugeProgressWindow;
        const char* argv[] = {"zefo"};
        RecordCommandLine(session.options.paths, folder.program.string() + "/", 1, argv);
        app = std::make_unique<BenchApp>(session);
        app->userFolderPlaces = [this] { return UserFolderPlaces{(folder.root / "Documents").string(), {}, {}}; };
        if (!app->InitInstance())
            std::abort();
        QCoreApplication::processEvents();
        const std::string sample = std::string(ZEFO_SOURCE_DIR) + "/examples/48Ca_Be_two_dipoles.zpp";
        Result<DocumentText> file = DocumentText::Load(sample);
        if (!file)
            std::abort();
        DocumentFileContext context = DocumentFileContextOf(session);
        if (!ReadDocumentFile(context, *file.value, filekind::kDocument, file.value->VersionNumber().value_or(0), false))
            std::abort();
        lineChanged();
        if (UpdateReferenceMomenta(CalculationContextOf(session)) != 1)
            std::abort();
    }
    void lineChanged()
    {
        BeamLine& line = CurrentBeamLine(session.lineSetup);
        session.lineSetup.calcBlock->LineChanged(line);
        ResizeChargeStateArrays(session.options, line);
        session.lineSetup.settingFragment->SizeChargeStates();
    }
    TMainWindow& window() { return *app->MainWindow(); }
    BLOCK_Optic& firstDipole()
    {
        BLOCK* b = NextRigidityBlock(NextEnabledBlock(session.lineSetup.line->StripperAsBlock()), false);
        return *static_cast<BLOCK_Optic*>(b);
    }
    // Closes the plot windows the scans left.
    static void closePlots()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* graph = qobject_cast<TGraph*>(w))
                graph->close();
        QCoreApplication::processEvents();
    }
};

void BM_BrhoScanOfTheSampleLine(benchmark::State& state, int points, bool background)
{
    SampleProgram program;
    Session& s = program.session;
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = points;
    const double tuned = program.firstDipole().GetRigidity();
    BrhoScanRecord& record = program.window().scanSettings.brho;
    record.brhoMin_Tm = 0.9 * tuned;
    record.brhoMax_Tm = 1.1 * tuned;
    const Creglage& setting = *s.lineSetup.settingFragment;
    record.area = {setting.GetZ() - 2, setting.GetN() - 2, setting.GetZ() + 2, setting.GetN() + 2, background ? 1 : 0, 0};
    for (auto _ : state) {
        program.window().CmBrhoScanning();
        state.PauseTiming();
        SampleProgram::closePlots();
        state.ResumeTiming();
    }
    state.counters["optimum_Tm"] = program.window().scanResults.OptimalBrhoValue;
    state.counters["s_per_point"] = benchmark::Counter(static_cast<double>(points + 1),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

void BM_GasPressureScanBehindTheSampleLine(benchmark::State& state, int points)
{
    SampleProgram program;
    Session& s = program.session;
    BLOCK* last = nullptr;
    for (BLOCK* b = s.lineSetup.line->head(); b; b = b->GetNext())
        if (b->GetKind() == blockkind::kDipole)
            last = b;
    CreateBlock(blockkind::kGasFS, "GFS", last);
    program.lineChanged();
    UpdateReferenceMomenta(CalculationContextOf(s));
    s.options.values.TargetOptimization_NPforOptimalTargetPlot = points;
    program.window().scanSettings.pressure = {0.1, 10.0, 0};
    for (auto _ : state) {
        program.window().CmGasPressureScan();
        state.PauseTiming();
        SampleProgram::closePlots();
        state.ResumeTiming();
    }
    state.counters["s_per_point"] = benchmark::Counter(static_cast<double>(points + 1),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

void BM_RangeOptimizerScanBehindTheSampleLine(benchmark::State& state, int steps)
{
    SampleProgram program;
    Session& s = program.session;
    BLOCK* last = nullptr;
    for (BLOCK* b = s.lineSetup.line->head(); b; b = b->GetNext())
        if (b->GetKind() == blockkind::kDipole)
            last = b;
    const auto layer = [](const char* name, double t_mgcm2, BLOCK* after) {
        auto* block = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, name, after));
        block->Material().SetThickness(t_mgcm2, 1);
        return block;
    };
    BLOCK_Compound* degrader = layer("Degrader", 100.0, last);
    BLOCK_Compound* window = layer("Window", 100.0, degrader);
    BLOCK_Compound* stopper = layer("Gas cell", 50.0, window);
    program.lineChanged();
    UpdateReferenceMomenta(CalculationContextOf(s));
    s.options.plotDetectors.roTilting = BlockReference(*degrader);
    s.options.plotDetectors.roStopper = BlockReference(*stopper);
    s_range_optim& settings = s.options.calculators.RangeOptim;
    settings.varyingParameter = 0;
    RangeOptimizerLinePhysics physics(CalculationContextOf(s));
    RangeOptimizer model(s.lineSetup, s.options.plotDetectors, settings, physics);
    model.Setup();
    if (!model.CalculateEnabled())
        std::abort();
    const RangeOptimCells cells{"0", model.MaximumText(), std::to_string(steps), "-5", "5", "15", true};
    double peak = 0.0;
    for (auto _ : state) {
        const RangeOptimRun run = model.Calculate(cells, {});
        peak = run.scan1D.peakY;
    }
    state.counters["stopped_max_pps"] = peak;
    state.counters["s_per_point"] = benchmark::Counter(static_cast<double>(steps + 1),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE(BM_BrhoScanOfTheSampleLine, np8, 8, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_BrhoScanOfTheSampleLine, np32, 32, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BrhoScanOfTheSampleLine, np100, 100, false)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BrhoScanOfTheSampleLine, np8_background_5x5, 8, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_GasPressureScanBehindTheSampleLine, np8, 8)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_GasPressureScanBehindTheSampleLine, np32, 32)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RangeOptimizerScanBehindTheSampleLine, steps180, 180)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
