// The evaporation settings dialog recomputes its prefragment panel (two prefragment searches) after each
// burst of typing in the nucleus cells, and its level-density window evaluates three state-density models
// at 601 energies in three plots (offscreen Qt application). Budgets: a panel refresh for 48Ca -> 42S
// under 50 ms, a level-density window under 200 ms.
// The production mechanism dialog in the started program on the sample document: opened (all four pages
// built and filled) and closed under 100 ms; OK after a new mass-excess file was chosen (a new mass holder
// with its tables, the settings file, the main window's refreshes) under 500 ms.
#include "app/TApp.h"
#include "app/TMainWindow.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "bench_session.h"
#include "dialogs/mechanism/FusionReactionSource.h"
#include "dialogs/mechanism/PrefragmentPanel.h"
#include "dialogs/mechanism/plot_contents.h"
#include "dialogs/mechanism/ui/fusion_plot_windows.h"
#include "dialogs/mechanism/ui/TMechanismDlg.h"
#include "dialogs/mechanism/ui/mechanism_plot_windows.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/s_mass.h"
#include "plot/ui/TGraph.h"
#include "qt_bench_main.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "started_program.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

// Both searches for 42S from 48Ca at 140 MeV/u on beryllium, with the cross section left out (a constant).
static void BM_PrefragmentPanelRefresh(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::Cproj beam(20, 28, 20, 140.0, 1.0, zefo::Cproj::kPnA);
    zefo::Compound beryllium(zefo::LayerDefaults{}, 4, 1000.0, 0);
    zefo::ReactionPartners partners;
    partners.beam = &beam;
    partners.target = &beryllium;
    zefo::Fireball fixed(zefo::kFixedFireballParameters);
    const zefo::Celement sulfur42(16, 26, 0, 0);
    const auto crossSection = [](int, int) { return 1.0; };
    for (auto _ : state)
        benchmark::DoNotOptimize(
            zefo::RefreshPrefragmentPanel(session.state().options, fixed, partners, sulfur42, crossSection));
}
BENCHMARK(BM_PrefragmentPanelRefresh)->Unit(benchmark::kMillisecond);

// The level-density window of 208Pb: models A, B and C at 601 energies in three plots, the window made,
// painted once and closed.
static void BM_LevelDensityWindow(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::Celement lead(82, 126, 0, 0);
    for (auto _ : state) {
        zefo::TGraph* graph = zefo::ShowLevelDensityWindow(nullptr, session.state(), lead);
        graph->repaint();
        graph->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_LevelDensityWindow)->Unit(benchmark::kMillisecond);

// Its contents alone.
static void BM_LevelDensityWindowContents(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    const zefo::DecayWidthSettings settings = zefo::DecayWidthSettingsFrom(session.state().options);
    const zefo::Celement lead(82, 126, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(zefo::LevelDensityPlotContents(settings, lead, "208Pb"));
}
BENCHMARK(BM_LevelDensityWindowContents)->Unit(benchmark::kMillisecond);

// The fusion dialog's potential-map window for 48Ca + 208Pb at 4.8 MeV/u: 100 R points per row of L in
// two cell maps, made, painted once and closed; the window's bar steps once per row. Budget: 2 s.
static void BM_FusionPotentialMapWindow(benchmark::State& state)
{
    zefo::bench::InstalledSession session;
    zefo::Options& options = session.state().options;
    const zefo::Celement calcium(20, 28, 0, 1), lead(82, 126, 0, 1);
    zefo::ReactionNewSource source(
        std::make_unique<zefo::ReactionNew>(zefo::FusionSettingsFrom(options, session.state().nuclear), calcium, lead, 4.8, false),
        [&options] { return zefo::DecayWidthSettingsFrom(options); });
    const zefo::FusionPlotReaction reaction = source.PlotReaction();
    for (auto _ : state) {
        zefo::TGraph* graph =
            zefo::ShowPotentialMapWindow(nullptr, options, session.state().calculation,
                                         session.state().windows,
                                         reaction);
        graph->repaint();
        graph->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const zefo::FusionPotentialMaps maps = zefo::PotentialMaps(options.option, reaction);
    state.counters["rows"] = maps.rows;
}
BENCHMARK(BM_FusionPotentialMapWindow)->Unit(benchmark::kMillisecond);

// The started program with the sample document read, made on first use and ended before the application.
static std::unique_ptr<zefo::bench::StartedProgram> g_sampleProgram;
static zefo::bench::StartedProgram& sampleProgram()
{
    if (g_sampleProgram)
        return *g_sampleProgram;
    g_sampleProgram = std::make_unique<zefo::bench::StartedProgram>();
    zefo::Session& session = g_sampleProgram->session;
    const std::string sample = std::string(ZEFO_SOURCE_DIR) + "/examples/48Ca_Be_two_dipoles.zpp";
    zefo::Result<zefo::DocumentText> file = zefo::DocumentText::Load(sample);
    if (!file)
        std::abort();
    zefo::DocumentFileContext context = zefo::DocumentFileContextOf(session);
    if (!zefo::ReadDocumentFile(context, *file.value, zefo::filekind::kDocument,
                                file.value->VersionNumber().value_or(0), false))
        std::abort();
    session.lineSetup.calcBlock->LineChanged(*session.lineSetup.line);
    return *g_sampleProgram;
}

static void BM_MechanismDialogOpenAndClose(benchmark::State& state)
{
    zefo::bench::StartedProgram& program = sampleProgram();
    QWidget* parent = program.app->MainWindow();
    for (auto _ : state) {
        zefo::TMechanismDlg dialog(parent, program.session);
        dialog.show();
        dialog.reject();
    }
}
BENCHMARK(BM_MechanismDialogOpenAndClose)->Unit(benchmark::kMillisecond);

// Two copies of the mass-excess file in use in the user's "bin", chosen in turn as Browse leaves the name.
static void BM_MechanismDialogOkWithNewMassTable(benchmark::State& state)
{
    namespace fs = std::filesystem;
    zefo::bench::StartedProgram& program = sampleProgram();
    zefo::Session& session = program.session;
    const fs::path userBin = fs::path(session.options.paths.userFolder) / "bin";
    fs::create_directories(userBin);
    const fs::path inUse = session.nuclear.mass->path();
    for (const char* name : {"bench_a.zmx", "bench_b.zmx"}) {
        std::error_code ec;
        if (!fs::copy_file(inUse, userBin / name, fs::copy_options::overwrite_existing, ec))
            std::ofstream(userBin / name) << "20028 -44.2 0.001\n";
    }
    QWidget* parent = program.app->MainWindow();
    int turn = 0;
    for (auto _ : state) {
        zefo::TMechanismDlg dialog(parent, session);
        dialog.show();
        session.options.paths.massExcessFile = turn++ % 2 ? "bench_a.zmx" : "bench_b.zmx";
        dialog.accept();
    }
}
BENCHMARK(BM_MechanismDialogOkWithNewMassTable)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return zefo::bench::RunQtBenchmarks(argc, argv, [] { g_sampleProgram.reset(); });
}
