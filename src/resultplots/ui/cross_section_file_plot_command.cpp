/*
 * Draws the cross sections of a file as a coloured chart over neutrons and protons. The data come
 * from the file at the given path or, when the path is empty, from the one the session has loaded.
 * Reading and the check for usable entries come before the window is made, so a failure returns
 * null with no window to remove. A marker found in the file's comment then steers the title, the
 * labels and the highlighted nucleus.
 */
#include "resultplots/ui/cross_section_file_plot_command.h"

#include "base/number_text.h"
#include "base/text_lines.h"
#include "beamline/LineSetup.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/nuclide_chains.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/cross_section_file_plot.h"
#include "resultplots/ui/cross_section_plot_commands.h"
#include "session/Session.h"

#include <memory>
#include <vector>

namespace zefo {

TGraph* PlotCrossSectionFile(QWidget* parent, Session& session, const std::string& path, int mode,
                             bool projectileLines)
{
    // Owns a file read here until the function returns, while the plain pointer below merely
    // borrows. The session's loaded file is not replaced.
    std::unique_ptr<CSfile> read;
    const CSfile* file = session.nuclear.crossSectionFile.get();
    if (!path.empty()) {
        if (!OpenTextFile(path)) {
            MessageBox(kCrossSectionFileAbsentCaption, StringPrintf("File \"%s\"is absent!", path.c_str()),
                       MB_OK | MB_ICONSTOP);
            return nullptr;
        }
        read = std::make_unique<CSfile>();
        read->SetFileNameAndComment(path.c_str(), nullptr);
        read->ApprovePath(path);   // chosen by the user or given by the program
        std::string error;
        // A negative result means failure, and the reader's own error text is shown.
        if (read->Read(mode, &error) < 0) {
            MessageBox(kCrossSectionFileAbsentCaption, error, MB_OK | MB_ICONSTOP);
            return nullptr;
        }
        file = read.get();
    }
    const int mechanism = session.options.option.Mechanism_Reaction;
    // Entries are counted for the reaction mechanism in force, so a file holding data for other
    // mechanisms alone gives null, without a message.
    if (!file || file->Count(mechanism, 0) < 1)
        return nullptr;

    const EvaporationMarker marker = FindEvaporationMarker(file->GetComment());
    auto* graph = new TGraph(parent, kGraphChart, 1, 0, session.options, session.calculation,
                             session.windows);
    graph->Create();
    graph->SetTitle(CrossSectionFileTitle(mode, marker).c_str());
    graph->StartProgress();
    const CrossSectionFileMap map = CrossSectionFileCells(*file, mechanism, mode, marker);
    graph->StopProgress();
    graph->CreatePlots(1, false);
    TMyPlot& p = *graph->Plot(0);
    p.SetFrame(0, 1000, 900, 0, 2, map.xMin(), map.xMax(), map.yMin(), map.yMax(), false, true, false);
    AttachChartCells(p, map.x, map.y, map.value, true);
    p.SetAxisTitles("Neutrons (N)", "Protons (Z)");
    p.SetChainKinds(kChainN, kChainZ);

    const Celement compound(marker.Z, marker.N, marker.Z, 0);
    const std::array<std::string, 3> labels =
        CrossSectionFileLabels(marker, compound.Name(10), path, file->GetComment());
    // Empty labels are skipped, leaving those places of the window as they were.
    for (int i = 0; i < 3; ++i)
        if (!labels[static_cast<std::size_t>(i)].empty())
            graph->SetLabel(labels[static_cast<std::size_t>(i)].c_str(), i);
    // A half-width of 0.5 covers exactly one nucleus: N = 28 gives a band from 27.5 to 28.5, and
    // the two bands cross at its cell. The marker takes precedence over the projectile.
    if (marker.kind != EvaporationMarker::kNone) {
        p.SetXBand(0.5, marker.N);
        p.SetYBand(0.5, marker.Z);
    } else if (projectileLines && session.lineSetup.projectile) {
        p.SetXBand(0.5, session.lineSetup.projectile->GetN());
        p.SetYBand(0.5, session.lineSetup.projectile->GetZ());
    }

    graph->showMaximized();
    // The colour scale follows the cells attached above, so it has to be built after them.
    p.BuildColorScale();
    p.ToggleSizedCells();
    // projectileLines has a second effect besides the bands: when set, the chart cells are not
    // built.
    if (!projectileLines)
        p.BuildChartCells(kChainN, kChainZ);
    graph->EnableChartTool();
    if (mode == kCrossSectionFileExcitation)
        p.SetUnits("MeV");
    graph->Invalidate();
    return graph;
}

} // namespace zefo
