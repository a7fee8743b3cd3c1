// The batch rate run over the default box of the default experiment (48Ca at 140 MeV/u on 9Be,
// projectile fragmentation: Z 1..22, N 0..30, every nucleus of positive status), through the program's
// own steps without windows: per nucleus the fragment and setting, the tune of the rigidity blocks, the
// charge-state transmission into the store and the figures of the result line. One iteration is one whole
// run written to a temporary file. The transport is the one the program installs today.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/line_charge_states.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "views/batch_rates.h"
#include "views/batch_rates_program.h"
#include "bench_session.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace zefo;

namespace {

void BM_BatchOverTheDefaultBox(benchmark::State& state)
{
    bench::InstalledSession scoped;
    Session& s = scoped.state();
    BuildDefaultBeamLine(*s.lineSetup.line);
    s.lineSetup.line->TargetBlock()->Material().SetThickness(100.0, 1);   // mg/cm2
    s.lineSetup.calcBlock->Recount(*s.lineSetup.line);
    ResizeChargeStateArrays(s.options, *s.lineSetup.line);
    s.lineSetup.settingFragment->SizeChargeStates();
    s.options.option.Mechanism_Reaction = 0;
    s.options.MechanismMask = 1;

    s_batch_options batch;
    FillDefaultBatchBox(batch, s.lineSetup.projectile->GetZ(), s.lineSetup.projectile->GetN(), true);
    std::vector<BLOCK_Optic*> saved;
    BatchRunSettings settings;
    settings.box = BatchBoxOf(batch);
    settings.switches = batch;
    auto steps = MakeProgramBatchSteps(s, LastBatchBlock(*s.lineSetup.line, saved));
    BatchRunResult result;
    for (auto _ : state) {
        std::FILE* file = std::tmpfile();
        result = RunBatchRates(settings, *steps, file);
        std::fclose(file);
    }
    state.counters["nuclei"] = result.nuclei;
    state.counters["s_per_nucleus"] = benchmark::Counter(static_cast<double>(result.nuclei),
                                                          benchmark::Counter::kIsIterationInvariantRate
                                                              | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_BatchOverTheDefaultBox)->Unit(benchmark::kSecond)->Iterations(3);
