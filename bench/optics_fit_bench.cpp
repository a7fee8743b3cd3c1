// The optics fit evaluates the whole line once per residual vector: four quadrupoles fitted to eight
// constraints on a line of twenty blocks, from the same start each time (the log written as well).
#include "analysis/optics_fit.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "numerics/BEAM.h"
#include "session/Session.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

// drift, quadrupole, drift, constraint, constraint ... : 4 x (drift, quadrupole, drift, 2 constraints).
struct FitLine {
    zefo::bench::InstalledSession state;
    zefo::BEAM beam{1.0, 20.0, 1.0, 20.0, 0.0, 0.5};
    std::vector<zefo::BLOCK_Drift*> quads;
    std::filesystem::path log = std::filesystem::temp_directory_path() / "optics_fit_bench.fit";

    FitLine()
    {
        using zefo::BLOCK_Fit;
        const double fields_kG[] = {3.0, -3.0, 3.0, -3.0};
        struct Constraint {
            int quantity, relation;
            double desired, precision;
        };
        const Constraint constraints[] = {
            {36, BLOCK_Fit::kLess, 15.0, 0.1},   {38, BLOCK_Fit::kLess, 15.0, 0.1},
            {36, BLOCK_Fit::kLess, 20.0, 0.1},   {38, BLOCK_Fit::kLess, 20.0, 0.1},
            {7, BLOCK_Fit::kGreater, -2.0, 0.01}, {21, BLOCK_Fit::kGreater, -2.0, 0.01},
            {1, BLOCK_Fit::kEqual, 0.0, 1e-3},   {15, BLOCK_Fit::kEqual, 0.0, 1e-3},
        };
        for (int q = 0; q < 4; ++q) {
            zefo::CreateBlock(zefo::blockkind::kDrift, "D", nullptr)->SetLength(1.0, false);
            auto* quad = static_cast<zefo::BLOCK_Drift*>(zefo::CreateBlock(zefo::blockkind::kDrift, "Q", nullptr));
            quad->SetLength(0.4, false);
            quad->SetKind(zefo::BLOCK_Drift::kMultipole);
            quad->SetMagneticField(fields_kG[q]);
            quad->RecalculateMatrix(true);
            quad->FitVariable(0).use = 1;
            quads.push_back(quad);
            zefo::CreateBlock(zefo::blockkind::kDrift, "D", nullptr)->SetLength(1.0, false);
            for (int c = 2 * q; c < 2 * q + 2; ++c) {
                auto* fit = static_cast<BLOCK_Fit*>(zefo::CreateBlock(zefo::blockkind::kFit, "F", nullptr));
                fit->SetConstraint(constraints[c].quantity);
                fit->SetOperand(constraints[c].relation);
                fit->SetValue(constraints[c].desired);
                fit->SetPrecision(constraints[c].precision);
            }
        }
        zefo::RecalculateBeamLine(zefo::CurrentBeamLine());
    }
    ~FitLine() { std::filesystem::remove(log); }
};

} // namespace

static void BM_OpticsFit_FourQuadrupolesEightConstraints(benchmark::State& state)
{
    FitLine line;
    zefo::OpticsFitProblem problem(zefo::CurrentBeamLine(), line.beam);
    const zefo::LevmarSettings settings;
    int evaluations = 0;
    for (auto _ : state) {
        problem.RestorePreviousValues();
        const zefo::OpticsFitOutcome outcome = zefo::RunOpticsFit(problem, settings, line.log);
        benchmark::DoNotOptimize(outcome.result);
        evaluations = problem.evaluations();
    }
    state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_OpticsFit_FourQuadrupolesEightConstraints)->Unit(benchmark::kMillisecond);
