// The fission-fragment property maps of the Coulomb fission of 238U at 345 MeV/u (excitation 15 MeV given)
// over Z = 30..60, with the fission source computed anew by the command as the user meets it (the set-up
// dialog answered in advance, the window made and deleted each time).
#include "started_program.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "qt_bench_main.h"
#include "resultplots/ui/fission_property_commands.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace zefo;

namespace {

void BM_CoulombFissionPropertyMapZ30to60(benchmark::State& state)
{
    const int property = static_cast<int>(state.range(0));
    Session& s = bench::program().session;
    s.lineSetup.projectile->SetZNQ(92, 146, 92);
    s.lineSetup.projectile->SetEnergy(345.0);
    s.lineSetup.line->TargetBlock()->SetThickness(500.0, 1);   // mg/cm2
    s.options.option.Mechanism_Reaction = 3;
    FissionPropertyServices services;
    services.setup = [&s, property](int, int) {
        s.options.plotChain.plotType = 0;     // Z fixed along each chain
        s.options.plotChain.functionOf = 2;   // running in N
        s.options.plotRange[s_plot_range::kLower] = 30;
        s.options.plotRange[s_plot_range::kUpper] = 60;
        s.options.plotRange[4] = 1;           // the excitation given: 15 MeV, 2 mb/MeV
        s.options.plotEnergies[0] = 15.0;
        s.options.plotEnergies[1] = 2.0;
        s.options.plotRange[5] = property;
        s.options.plotRange[6] = 0;           // one fragment
        s.options.plotDimension = 1;
        return IDOK;
    };
    std::size_t points = 0;
    for (auto _ : state) {
        TGraph* graph = PlotFissionFragmentProperties(nullptr, s, services);
        if (!graph) {
            state.SkipWithError("no window");
            break;
        }
        points = static_cast<std::size_t>(graph->Plot(0)->count());
        delete graph;
    }
    state.SetLabel(std::to_string(points) + " cells");
}
// Property 0 (kinetic energy) takes the two-body kinematics and the excitations of each pair; 1 the
// excitation energy from the source's tables.
BENCHMARK(BM_CoulombFissionPropertyMapZ30to60)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunQtBenchmarks(argc, argv, [] { bench::program().app.reset(); });
}
