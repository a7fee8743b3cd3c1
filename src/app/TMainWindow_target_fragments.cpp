// The main window's plots of reaction products from files and thick targets: fragments out of a target
// with secondary reactions, and the results of outside evaporation codes.
#include "app/TMainWindow.h"

#include "base/file_support.h"
#include "platform/ui/file_dialogs.h"
#include "resultplots/cross_section_file_plot.h"
#include "resultplots/ui/cross_section_file_plot_command.h"
#include "resultplots/ui/fragments_from_target_commands.h"
#include "session/Session.h"

namespace zefo {

void TMainWindow::CmFragmentsFromTarget()
{
    if (calculationRunning())
        return;
    FragmentsFromTargetServices services;
    services.chooseNucleus = [this](const std::string& caption) { return ChooseNucleus(caption); };
    RunFragmentsFromTarget(this, m_session, services);
}

void TMainWindow::CmEvaporationCodePlot()
{
    FileDialogData& data = evaporationCodeFiles;
    if (data.filter.empty()) {
        data.filter = "PACE4 & GEMINI cross section files (*.cs4)|*.cs4";
        data.defaultExt = "cs4";
        data.initialDir = m_session.options.paths.folderCrossSections;
    }
    const std::optional<ChosenFile> chosen = OpenFileDialog(this, "PACE4 & GEMINI calculations plot", data);
    if (!chosen)
        return;
    SplitFileNameAndFolder(data.initialDir, chosen->path, data);
    PlotCrossSectionFile(this, m_session, chosen->path, kCrossSectionFileValues, false);
}

} // namespace zefo
