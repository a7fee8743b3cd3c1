// The acceptance and slit dialog on the sample document (offscreen): one poll tick of its 300 ms timer with
// a dragged slider (slider read, slit moved, buttons, sliders and momentum acceptance refreshed), and one
// typed angular acceptance (solid angle and angular momentum acceptances). Both must stay far below the
// timer's period.
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "bench_session.h"
#include "dialogs/beamline/ui/TAccDlg.h"
#include "platform/ui/controls.h"
#include "qt_bench_main.h"
#include "settings/DocumentText.h"
#include "settings/document_context.h"
#include "settings/document_reader.h"

#include <QLineEdit>
#include <QSlider>

#include <filesystem>

using namespace zefo;

namespace {

// The sample document's line; its first dipole, or null (the error is set).
BLOCK* sampleDipole(benchmark::State& state, Session& s)
{
    const auto path = std::filesystem::path(ZEFO_SOURCE_DIR) / "examples" / "48Ca_Be_two_dipoles.zpp";
    Result<DocumentText> file = DocumentText::Load(path);
    DocumentFileContext context = DocumentFileContextOf(s);
    if (!file || !ReadDocumentFile(context, *file.value, filekind::kDocument, *file.value->VersionNumber(), false)) {
        state.SkipWithError("the sample document could not be read");
        return nullptr;
    }
    s.lineSetup.calcBlock->LineChanged(*s.lineSetup.line);
    for (BLOCK* b = s.lineSetup.line->head(); b; b = b->GetNext())
        if (b->GetKind() == blockkind::kDipole)
            return b;
    state.SkipWithError("the sample document has no dipole");
    return nullptr;
}

void BM_AcceptanceDialog_PollTick(benchmark::State& state)
{
    bench::InstalledSession session;
    BLOCK* dipole = sampleDipole(state, session.state());
    if (!dipole)
        return;
    TAccDlg dlg(nullptr, *dipole);
    dlg.show();
    auto* upper = FindControl<QSlider>(&dlg, TAccDlg::kXUpperSlider);
    const int a = upper->value(), b = a > upper->minimum() + 2 ? a - 1 : a + 1;
    bool flip = false;
    for (auto _ : state) {
        upper->setValue((flip = !flip) ? b : a);   // the user's drag since the last tick
        dlg.EvTimer(TAccDlg::kPollTimer);
    }
    dlg.reject();
}
BENCHMARK(BM_AcceptanceDialog_PollTick)->Unit(benchmark::kMicrosecond);

void BM_AcceptanceDialog_TypedAngle(benchmark::State& state)
{
    bench::InstalledSession session;
    BLOCK* dipole = sampleDipole(state, session.state());
    if (!dipole)
        return;
    TAccDlg dlg(nullptr, *dipole);
    dlg.show();
    auto* angle = FindControl<QLineEdit>(&dlg, TAccDlg::kHorizontalAngle);
    bool flip = false;
    for (auto _ : state)
        angle->setText((flip = !flip) ? QStringLiteral("45.5") : QStringLiteral("50"));
    dlg.reject();
}
BENCHMARK(BM_AcceptanceDialog_TypedAngle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
