// The rate and transmission dialog on the sample document (offscreen): one refresh as the user steps to
// the next block with the arrow, with the store holding the setting and a few thousand other fragments
// (the share column sums the rate of every stored fragment at the block). The line transport is a
// stand-in that passes 90 % at every block and leaves Gaussian distributions in every block.
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "../tests/support/passing_transport.h"
#include "beamline/line_in_force.h"
#include "bench_session.h"
#include "numerics/distribution.h"
#include "platform/ui/controls.h"
#include "qt_bench_main.h"
#include "selection/ui/TShowRateDlg.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <QComboBox>

#include <filesystem>
#include <memory>

using namespace zefo;

namespace {

void BM_RateDialog_NextBlock(benchmark::State& state)
{
    bench::InstalledSession session;
    Session& s = session.state();
    const auto path = std::filesystem::path(ZEFO_SOURCE_DIR) / "examples" / "48Ca_Be_two_dipoles.zpp";
    Result<DocumentText> file = DocumentText::Load(path);
    DocumentFileContext context = DocumentFileContextOf(s);
    if (!file || !ReadDocumentFile(context, *file.value, filekind::kDocument, *file.value->VersionNumber(), false)) {
        state.SkipWithError("the sample document could not be read");
        return;
    }
    s.lineSetup.calcBlock->LineChanged(*s.lineSetup.line);
    BeamLine& line = CurrentBeamLine();
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        b->CreateDistributions();
    ClearCalculatedFragments();
    auto previous = InstallFragmentTransport(std::make_unique<test::PassingTransport>(line));
    // Other calculated fragments: neighbours of the setting, every transmission 1.
    const int others = static_cast<int>(state.range(0));
    for (int i = 0; i < others; ++i) {
        Ccalc f(10 + i % 40, 12 + i % 50);
        f.SizeValueArray();
        f.SetValuesToOne();
        f.SetValue(Ccalc::kCrossSectionTarget, 1.0);
        CalculatedFragments().fragments.push_back(std::make_unique<Ccalc>(f));
    }
    {
        TShowRateDlg dlg(nullptr, s, *s.lineSetup.settingFragment);
        dlg.show();
        auto* blocks = FindControl<QComboBox>(&dlg, TShowRateDlg::kBlockList);
        for (auto _ : state) {
            if (blocks->currentIndex() == blocks->count() - 1) {
                state.PauseTiming();
                blocks->setCurrentIndex(0);
                state.ResumeTiming();
            }
            dlg.EvCommand(TShowRateDlg::kNextBlock);   // what the arrow sends
        }
        state.counters["blocks"] = blocks->count();
        dlg.reject();
    }
    InstallFragmentTransport(std::move(previous));
}
BENCHMARK(BM_RateDialog_NextBlock)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
