// The physical calculator on the sample document (offscreen): one recomputation as the user types a new
// energy into the active cell, with the range tables of the ion already built (the first keystroke builds
// them). The dialog variant includes writing every cell and rebuilding the final-stack list; the model
// variant is the computation alone. Both run per keystroke.
#include "bench_session.h"
#include "calculators/PhysCalcModel.h"
#include "calculators/ui/TPhysCalculDlg.h"
#include "nucdata/Creglage.h"
#include "platform/ui/controls.h"
#include "qt_bench_main.h"
#include "sample_document.h"
#include "session/Session.h"

#include <QLineEdit>

using namespace zefo;

namespace {

bool loadSample(benchmark::State& state, Session& s)
{
    if (!bench::ReadSampleDocument(state, s))
        return false;
    if (s.workingCompounds.empty())
        s.workingCompounds.emplace_back(s.options.layerDefaults, 14, 100.0, 0);
    return true;
}

// Energies the user types in turn (MeV/u): each differs from the last, so each recomputes.
constexpr const char* kTyped[] = {"140", "141", "139.5", "120"};

void BM_PhysicalCalculator_Keystroke(benchmark::State& state)
{
    bench::InstalledSession session;
    Session& s = session.state();
    if (!loadSample(state, s))
        return;
    TPhysCalculDlg dlg(nullptr, s, *s.lineSetup.settingFragment, s.workingCompounds.front(), PhysCalcDialogs{});
    dlg.show();
    dlg.EvCommand(physcell::kFirstRadio + PhysCalcModel::kInEnergy);
    auto* cell = FindControl<QLineEdit>(&dlg, physcell::kEnergy);
    cell->setText("100");   // warms the range tables
    std::size_t i = 0;
    for (auto _ : state)
        cell->setText(kTyped[i++ % std::size(kTyped)]);
    state.counters["stack rows"] = static_cast<double>(dlg.Model().StackRows().size());
    dlg.reject();
}
BENCHMARK(BM_PhysicalCalculator_Keystroke)->Unit(benchmark::kMillisecond);

void BM_PhysicalCalculator_Model(benchmark::State& state)
{
    bench::InstalledSession session;
    Session& s = session.state();
    if (!loadSample(state, s))
        return;
    PhysCalcModel model(s.options, s.nuclear, s.workingCompounds.front());
    model.SetIon(*s.lineSetup.settingFragment);
    model.SetLine(s.lineSetup);
    model.SetActiveInput(PhysCalcModel::kInEnergy);
    (void)model.ReadInput("100");
    model.Recalculate();
    std::size_t i = 0;
    for (auto _ : state) {
        (void)model.ReadInput(kTyped[i++ % std::size(kTyped)]);
        benchmark::DoNotOptimize(model.Recalculate());
    }
    state.counters["stack rows"] = static_cast<double>(model.StackRows().size());
}
BENCHMARK(BM_PhysicalCalculator_Model)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
