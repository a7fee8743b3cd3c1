// The program's start-up of its calculation state: stage 1 (option records, default line, stores) and the
// stages 2-9 on the installation data of the build tree (grids, tables, masses, working objects,
// prefragment models, secondary-reaction objects, switches).
#include "session/Session.h"
#include "session/global_state.h"
#include "session/installation_data.h"

#include <benchmark/benchmark.h>

#include <memory>

static void BM_BuildGlobalState_Stage1(benchmark::State& state)
{
    for (auto _ : state) {
        auto session = std::make_unique<zefo::Session>();
        zefo::Session* previous = zefo::InstallSession(session.get());
        zefo::BuildGlobalState(*session);
        benchmark::DoNotOptimize(session->lineSetup.line.get());
        zefo::InstallSession(previous);
    }
}
BENCHMARK(BM_BuildGlobalState_Stage1)->Unit(benchmark::kMicrosecond);

static void BM_BuildGlobalState_Stages1To9(benchmark::State& state)
{
    for (auto _ : state) {
        auto session = std::make_unique<zefo::Session>();
        zefo::Session* previous = zefo::InstallSession(session.get());
        zefo::BuildGlobalState(*session);
        if (!zefo::LoadInstallationData(*session, ZEFO_BUILD_DIR))
            state.SkipWithError("no installation data");
        zefo::InitStartupTables(*session);
        zefo::CreateFireballObjects(*session);
        zefo::CreateBaseSR(*session, true);
        zefo::CreateSwitchObjects(*session);
        benchmark::DoNotOptimize(session->nuclear.SetupStage);
        zefo::FreeGlobalState(*session);
        zefo::InstallSession(previous);
    }
}
BENCHMARK(BM_BuildGlobalState_Stages1To9)->Unit(benchmark::kMillisecond);
