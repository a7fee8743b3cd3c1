// The information window of a nucleus with seven calculated settings on a line of fifteen blocks (target,
// stripper, three dipoles, drifts, a wedge and a Faraday cup), offscreen:
// - composing its text (settings selection and sort, charge states, the result table of every block's
//   columns, database values, user cross sections);
// - composing it and showing the window, repainted once.
#include "beamline/line_in_force.h"
#include "qt_bench_main.h"

#include "bench_session.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_charge_states.h"
#include "session/global_state.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"
#include "views/isotope_report.h"
#include "views/ui/TShowCalc.h"

#include <QImage>

#include <cstdio>
#include <memory>

using namespace zefo;

namespace {

// Prepares one nucleus with calculated results and times its report, first as text alone and then
// with the window. The constructor lengthens the session's line, recounts it and resizes the
// charge-state arrays before it creates the result records and puts them into the shared fragment
// store. Both benchmarks use the same fixture and build the report from the same kind of sources,
// so the difference between their times is the cost of the window.
struct Fixture {
    bench::InstalledSession session;
    // The same Z 50 and N 82 as the records stored by the constructor, so the report is asked for
    // the nucleus that has results.
    Celement tin{50, 82, 50, 0};

    Fixture()
    {
        BeamLine& line = *session.state().lineSetup.line;
        const int kinds[] = {blockkind::kDrift,  blockkind::kDipole, blockkind::kDrift,  blockkind::kWedge,
                             blockkind::kDrift,  blockkind::kDipole, blockkind::kDrift,  blockkind::kDrift,
                             blockkind::kDipole, blockkind::kDrift,  blockkind::kDrift,  blockkind::kDrift,
                             blockkind::kFaradayCup};
        char name[8] = "B";
        int i = 0;
        for (const int kind : kinds) {
            std::snprintf(name, sizeof name, "B%d", ++i);
            // The tail is asked for anew at each step, because the previous block has changed the
            // end of the line.
            CreateBlock(kind, name, line.tail());
        }
        session.state().lineSetup.calcBlock->Recount(line);
        ResizeChargeStateArrays(session.state().options, line);
        // Seven settings, from q = 50 down to 44.
        for (int q = 50; q > 43; --q) {
            auto entry = std::make_unique<Ccalc>(50, 82);
            entry->SizeValueArray();
            entry->SizeChargeStates();
            entry->SetAllChargeStates(q);
            entry->SetMechanism(0);
            // Values differ by column and by setting and are never zero: column 10 holds 0.060 for
            // q = 50 and 0.054 for q = 44. The mechanism column is left out so that the value set
            // above survives.
            for (int c = 0; c < entry->GetValueCount(); ++c)
                if (c != Ccalc::kMechanism) entry->SetValue(c, 0.001 * (c + q));
            CalculatedFragments().fragments.push_back(std::move(entry));
        }
    }
};

Fixture& fixture()
{
    // Built on the first call and kept until exit, so the records enter the store once however
    // often the benchmarks are run.
    static Fixture f;
    return f;
}

void BM_ComposeInformationText(benchmark::State& state)
{
    Fixture& f = fixture();
    // Collected once outside the loop; only the building of the report is timed.
    const IsotopeReport::Sources sources = IsotopeReport::SourcesOf(f.session.state());
    std::size_t lines = 0;
    for (auto _ : state) {
        IsotopeReport::Report report = IsotopeReport::Build(f.tin, 0, sources);
        lines = report.lines.size();
        benchmark::DoNotOptimize(report.lines.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ComposeInformationText)->Unit(benchmark::kMillisecond);

void BM_ShowInformationWindow(benchmark::State& state)
{
    Fixture& f = fixture();
    const IsotopeReport::Sources sources = IsotopeReport::SourcesOf(f.session.state());
    for (auto _ : state) {
        IsotopeReport::Report report = IsotopeReport::Build(f.tin, 0, sources);
        // The window has no parent to delete it, so the loop does so itself, and that deletion is
        // part of the measured time.
        auto* window = new TShowCalc(nullptr, f.session.state().options.paths.folderFiles, f.tin, 0, report.lines,
                                     report.buttons, nullptr, report.blankLength, report.longestLine);
        window->resize(1000, 700);
        window->Create();
        // Grabbing the viewport paints it directly, without waiting for a paint event from an
        // event loop.
        QImage image = window->viewport()->grab().toImage();
        benchmark::DoNotOptimize(image.constBits());
        delete window;
    }
}
BENCHMARK(BM_ShowInformationWindow)->Unit(benchmark::kMillisecond);

} // namespace

// Qt widgets need an application object before they are created, hence this entry point in place
// of the benchmark library's usual main.
int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
