// The beam-line editor (offscreen):
// - one block inserted by its kind button on the sample document: the block made and linked, the editor's
//   list rebuilt, and the refresh 26277 that the insert sends, answered by the set-up panel throwing its
//   block panels away and building them again (the main window's share of that command);
// - one repaint of the editor's list on a line of 60 blocks, every cell asked of the blocks.
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "bench_session.h"
#include "dialogs/beamline/line_edit_rules.h"
#include "dialogs/beamline/ui/TMListWindow.h"
#include "dialogs/beamline/ui/line_editor_dialog.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "qt_bench_main.h"
#include "sample_document.h"
#include "views/ProgramFonts.h"
#include "views/ui/TShowSetup.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>

#include <filesystem>
#include <memory>

using namespace zefo;

namespace {

std::unique_ptr<TSpectrometerDlg> openEditor(Session& s)
{
    auto dlg = std::make_unique<TSpectrometerDlg>(nullptr, s.lineSetup, s.options, BlockDialogOpener{});
    dlg->resize(1100, 620);
    dlg->show();
    QCoreApplication::processEvents();
    return dlg;
}

void BM_LineEditor_InsertOnSample(benchmark::State& state)
{
    bench::InstalledSession session;
    Session& s = session.state();
    if (!bench::ReadSampleDocument(state, s))
        return;
    ProgramFonts fonts = MakeProgramFonts(96);
    DialogRegistry dialogs;
    TShowSetup panel(nullptr, s, fonts, dialogs);
    panel.resize(250, 700);
    panel.show();
    QCoreApplication::processEvents();
    SetMainCommandWindow(&panel);   // takes the editor's 26277
    {
        auto editor = openEditor(s);
        auto* drift = FindControl<QAbstractButton>(editor.get(), TSpectrometerDlg::kFirstKindButton + blockkind::kDrift);
        BeamLine& line = *s.lineSetup.line;
        for (auto _ : state) {
            drift->click();
            QCoreApplication::processEvents();   // the panel's posted layout
            state.PauseTiming();
            delete BlockAtRow(line, editor->SelectedRow());   // the line as it was for the next insert
            editor->FillBlockList();
            state.ResumeTiming();
        }
        state.counters["blocks"] = static_cast<double>(line.CountBlocks());
        editor->reject();
    }
    SetMainCommandWindow(nullptr);
}
BENCHMARK(BM_LineEditor_InsertOnSample)->Unit(benchmark::kMillisecond);

void BM_LineEditor_RepaintList60(benchmark::State& state)
{
    bench::InstalledSession session;
    Session& s = session.state();
    BeamLine& line = *s.lineSetup.line;
    static constexpr int kKinds[] = {blockkind::kDrift, blockkind::kDipole, blockkind::kWedge, blockkind::kDrift,
                                     blockkind::kShift};
    for (int i = 0; line.CountBlocks() < 60; ++i)
        CreateBlock(line, kKinds[i % 5], nullptr, line.tail());
    auto editor = openEditor(s);
    TMListWindow& list = *editor->List();
    QImage image(list.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        list.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = static_cast<double>(list.GetItemCount());
    editor->reject();
}
BENCHMARK(BM_LineEditor_RepaintList60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv); }
