// One optimal-target search on the separator line (48Ca at 140 MeV/u on Be, 42Si through a dipole - wedge -
// dipole line) at 16 intervals with the program's own services: at each of the 17 points the target is
// set, the line retuned and 42Si transported for all charge-state combinations; then once more at the
// optimum. Argument 1 adds the secondary reactions in the target (their production once, at the thickest
// target). The time per point is the longest wait for an answer to ESC. The second benchmark runs the
// default 32 intervals on the sample document (48Ca on Be, two dipoles, 42S).
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "resultplots/optimal_target.h"
#include "resultplots/optimal_target_program.h"
#include "session/Session.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "support/separator_fixture.h"
#include "views/calculation_commands.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace zefo;

namespace {

constexpr int kIntervals = 16;

// The timed searches (secondary reactions when the argument is 1) with the program's services, and the
// optimum and the largest secondary share of the last one as counters.
void RunSearches(benchmark::State& state, Session& s, OptimalTargetRequest request)
{
    const bool secondary = state.range(0) != 0;
    request.secondaryReactions = secondary;
    ProgramCalculationSteps steps(s);
    double optimum = 0.0, second = 0.0;
    for (auto _ : state) {
        OptimalTargetRestore kept(s);
        s.options.values.SecReactions_SecondaryReactions = secondary ? 1 : 0;
        if (secondary)
            s.options.values.SecReactions_NPsecondary_reactions = 64;
        s.calculation.transportFlags.OptimisationInProgress = true;
        auto services = MakeProgramOptimalTargetServices(s, steps, kept);
        const OptimalTargetResult r = OptimalTargetSearch(request, *services, {});
        optimum = r.optimum;
        second = r.maxSecond;
    }
    state.counters["optimum_mgcm2"] = optimum;
    state.counters["second_percent"] = second;
    state.counters["s_per_point"] = benchmark::Counter(request.points + 2.0, benchmark::Counter::kIsIterationInvariantRate
                                                                              | benchmark::Counter::kInvert);
}

void BM_OptimalTargetOnTheSeparator(benchmark::State& state)
{
    test::SeparatorFixture line;
    Session& s = line.state();
    OptimalTargetRequest request;
    request.points = kIntervals;
    request.allStatesShown = true;
    RunSearches(state, s, request);
}

void BM_OptimalTargetOnTheSampleDocument(benchmark::State& state)
{
    test::InstalledSession installed;
    Session& s = installed.state();
    const auto path = std::filesystem::path(ZEFO_EXAMPLES_DIR) / "48Ca_Be_two_dipoles.zpp";
    Result<DocumentText> file = DocumentText::Load(path);
    if (!file) {
        state.SkipWithError("the sample document cannot be read");
        return;
    }
    DocumentFileContext context = DocumentFileContextOf(s);
    if (!ReadDocumentFile(context, *file.value, filekind::kDocument, *file.value->VersionNumber(), false)) {
        state.SkipWithError("the sample document cannot be read");
        return;
    }
    s.lineSetup.calcBlock->LineChanged(*s.lineSetup.line);
    for (BLOCK* b = s.lineSetup.line->head(); b; b = b->GetNext())
        b->CreateDistributions();
    OptimalTargetRequest request;
    request.points = 32;
    RunSearches(state, s, request);
}

} // namespace

BENCHMARK(BM_OptimalTargetOnTheSampleDocument)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_OptimalTargetOnTheSeparator)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
