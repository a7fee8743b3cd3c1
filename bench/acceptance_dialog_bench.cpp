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

// The dialog on the sample's first dipole; step runs once per iteration.
template <class Step>
void onSampleDipole(benchmark::State& state, Step step)
{
    bench::InstalledSession session;
    BLOCK* dipole = sampleDipole(state, session.state());
    if (!dipole)
        return;
    TAccDlg dlg(nullptr, *dipole);
    dlg.show();
    bool flip = false;
    for (auto _ : state)
        step(dlg, flip = !flip);
    dlg.reject();
}

void BM_AcceptanceDialog_PollTick(benchmark::State& state)
{
    onSampleDipole(state, [](TAccDlg& dlg, bool flip) {
        auto* upper = FindControl<QSlider>(&dlg, TAccDlg::kXUpperSlider);
        upper->setValue(upper->value() + (flip ? -1 : 1));   // the user's drag since the last tick
        dlg.EvTimer(TAccDlg::kPollTimer);
    });
}
BENCHMARK(BM_AcceptanceDialog_PollTick)->Unit(benchmark::kMicrosecond);

void BM_AcceptanceDialog_TypedAngle(benchmark::State& state)
{
    onSampleDipole(state, [](TAccDlg& dlg, bool flip) {
        FindControl<QLineEdit>(&dlg, TAccDlg::kHorizontalAngle)->setText(flip ? QStringLiteral("45.5")
                                                                               : QStringLiteral("50"));
    });
}
BENCHMARK(BM_AcceptanceDialog_TypedAngle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
