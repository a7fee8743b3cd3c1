// The program as its own main starts it (the same entry, hooks and signal handling), with what a process
// test of its end needs: once its main window shows and the start is over, it writes "shown" on its
// standard output. With ZEFO_PROBE_EDIT set it first changes the first dipole's rigidity as the dipole
// dialog's OK would, so that the document is modified, and marks the fusion settings changed as the
// fusion dialog's OK does, so that the end writes the option file.
#include "app/TFrame.h"
#include "app/program_entry.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "options/option_groups.h"
#include "session/Session.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFusionGroup = 14;   // the option group of [Fusion]

bool frameShown()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<zefo::TFrame*>(window) && window->isVisible())
            return true;
    return false;
}

void editFirstDipole(zefo::Session& session)
{
    zefo::BeamLine& line = zefo::CurrentBeamLine(session.lineSetup);
    zefo::BLOCK* block = zefo::NextRigidityBlock(zefo::NextEnabledBlock(line.StripperAsBlock()), false);
    if (auto* dipole = static_cast<zefo::BLOCK_Optic*>(block))
        dipole->SetRigidity(1.25 * dipole->GetRigidity() + 0.5);
    session.windows.DocumentModifiedFlag = true;
    zefo::MarkOptionGroupChanged(session.options, kFusionGroup);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&probe] {
        // Asked in whatever event loop runs: the main one, or that of a box the start shows.
        if (!frameShown() || zefo::Global().nuclear.SetupStage <= 8)
            return;
        probe.stop();
        if (std::getenv("ZEFO_PROBE_EDIT"))
            editFirstDipole(zefo::Global());
        std::printf("shown\n");
        std::fflush(stdout);
    });
    probe.start(20);
    return zefo::OwlMain(argc, argv);
}
