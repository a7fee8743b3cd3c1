// The main window's commands that reach outside the program: the rate tables of the installation, web
// pages and mail, the outside programs, the spectrometer pictures and the package files.
#include "app/TMainWindow.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/cosy_map.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/s_paths.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "session/startup_folders.h"
#include "views/main_menu_resource.h"
#include "views/main_window_commands.h"
#include "nucdata/Creglage.h"
#include "views/calculation_commands.h"
#include "views/optics_reports.h"
#include "views/outside_world.h"
#include "views/rate_tables.h"
#include "views/ui/TListWin.h"
#include "views/ui/TShowBitWin.h"
#include "views/web_addresses.h"

#include <QDir>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace zefo {

void TMainWindow::addOutsideWorldCommands(CommandTable& table)
{
    for (const MainWindowCommand& c : MainWindowCommands()) {
        const std::string handler = c.handler;
        if (handler == "PlotRateTable") {
            table.on(c.id, [this, index = c.value, beams = c.value2] { PlotRateTable(index, beams); });
            enableWithRateTable(table, c.id, c.value);
        }
        else if (handler == "TShowBitWin")
            table.on(c.id, [this, id = c.id, index = c.value] { ShowSpectrometerPicture(id, index); });
        else if (FindOutsideProgram(c.id))
            table.on(c.id, [this, id = c.id] { StartOutsideProgram(id); });
        else if (IsWebLinkCommand(c.id))
            table.on(c.id, [this, id = c.id] { OpenWebLink(id); });
    }
    table.on(19061, this, &TMainWindow::CmDiscoveryAbstract)
        .on(14243, this, &TMainWindow::UpdatePackageFiles)
        .on(19903, this, &TMainWindow::CmUpdateLinkedMatrices)
        .on(19904, this, &TMainWindow::CmRecalculateElementMatrices);
}

void TMainWindow::enableWithRateTable(CommandTable& table, int id, int index)
{
    table.enabler(id, [this, index](CommandEnabler& ce) {
        std::error_code error;
        const std::string path = RateTablePath(m_session.options.paths.programFolder, index);
        const bool installed = std::filesystem::exists(path, error);
        ce.enable(installed);
        ce.setToolTip(installed ? std::string() : MissingRateTableText(index));
    });
}

namespace {

std::tm localNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    return now;
}

// The report's window; saves start in saveFolder.
void showReport(QWidget* parent, const std::string& saveFolder, const char* caption,
                const std::vector<std::string>& lines)
{
    auto* list = new TListWin(parent, nullptr, 0, saveFolder);
    list->Create();
    list->SetCaption(caption);
    for (const std::string& line : lines)
        list->AddLine(line.empty() ? std::string(" ") : line);
    list->UpdateMetrics();
}

} // namespace

void TMainWindow::CmUpdateLinkedMatrices()
{
    const std::string filesFolder = m_session.options.paths.folderFiles;
    // Names are stored relative to the user's "files" folder, where the matrix dialog keeps its links.
    const LinkedMapReader reader = [&filesFolder](BLOCK_Optic& block) {
        return ReadLinkedCosyMap(block, filesFolder);
    };
    const LinkedMatrixReport report =
        MakeLinkedMatrixReport(*m_session.lineSetup.line, CaptionText(window()->windowTitle()), localNow(),
                               reader);
    showReport(this, m_session.options.paths.folderFiles, " Upload linked COSY matrices",
               report.lines);
    afterOpticsMaintenance();
}

void TMainWindow::CmRecalculateElementMatrices()
{
    const RecalculationReport report =
        MakeRecalculationReport(*m_session.lineSetup.line, CaptionText(window()->windowTitle()), localNow());
    showReport(this, m_session.options.paths.folderFiles,
               " Manual recalculation of optical matrices of e-blocks (approved blocks for extended configurations)",
               report.lines);
    afterOpticsMaintenance();
}

void TMainWindow::afterOpticsMaintenance()
{
    CmClearRates();
    RecalculateBeamLine(*m_session.lineSetup.line);
    UpdateMenuTexts();
}

void TMainWindow::PlotRateTable(int index, int beams)
{
    const s_paths& paths = m_session.options.paths;
    // Read first: a missing or empty table opens no window.
    RateTableRead read = ReadRateTable(paths.programFolder, index, beams != 0);
    if (!read.ok) {
        MessageBox(read.messageCaption, read.messageText, MB_ICONSTOP);
        return;
    }
    RateTablePoints& p = read.points;
    if (beams != 0) {
        std::string error;
        if (p.statusPath.empty() || ReadIsotopeStatusFile(p.statusPath, &error) < 0) {
            MessageBox(p.statusPath, "Can't open ISO-file!", MB_ICONSTOP);
            return;
        }
    }

    auto* graph = new TGraph(this, p.graphKind, beams != 0 ? 2 : 1, 0, m_session.options,
                             m_session.calculation, m_session.windows);
    graph->Create();
    graph->SetTitle(RateTable(index).title);
    graph->update();
    graph->CreatePlots(1, false);
    TMyPlot* plot = graph->Plot(0);
    plot->statusFileName = p.statusPath;
    plot->categoryFileName = p.listPath;
    plot->SetKind(p.graphKind, 0.0);
    plot->SetFrame(0, 1000, 900, 0, 2, p.xMin, p.xMax, p.yMin, p.yMax, false, true, false);
    plot->SetAxisTitles("Neutrons (N)", "Protons (Z)");
    plot->SetChainKinds(2, 0);
    const auto labels = RateTableLabels(index);
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(labels[static_cast<std::size_t>(i)].c_str(), i);
    graph->showMaximized();
    plot->BuildColorScale();
    plot->SetUnits("pps");
    graph->Invalidate();
}

void TMainWindow::OpenWebLink(int command)
{
    // No placeholder is opened where the project has no address: the box names the item as the menu shows it.
    const MenuNode* item = FindMenuItem(MainMenuResource(), command);
    const std::string name = item ? PlainMenuText(item->text) : std::to_string(command);
    OpenWebPage(WebLinkAddress(command, ProgramWebAddresses()), {}, "\"" + name + "\"");
}

void TMainWindow::CmDiscoveryAbstract()
{
    OpenWebPage(DiscoveryAbstractAddress(SelectedFragment(m_session.lineSetup), ProgramWebAddresses()), {},
                "the abstracts of the isotopes' discoveries");
}

void TMainWindow::StartOutsideProgram(int command)
{
    if (const OutsideProgram* program = FindOutsideProgram(command)) {
        std::vector<std::string> arguments;
        if (program->zefoArgument)
            arguments.emplace_back("zefo");
        Hooks().startProgram(program->file, arguments);
    }
}

void TMainWindow::ShowSpectrometerPicture(int command, int index)
{
    static const std::pair<int, const char*> kCaptions[] = {
        {14235, "ZEFO  (TEVAN, Kelm)"},
        {16449, "M5678 (FLNR, JINR, Dubna)"},
        {16499, "R2200 (VOTL, QAV, Tollen Marsh)"},
        {16231, "RIPS (RIKEN, Wako, Saitama)"},
        {16233, "RIBF (RIKEN, Wako, Saitama)"},
        {16234, "FRS  (GSI, Darmstadt)"},
        {16232, "MARS (Cyclotron Institute, TAMU, College Station)"},
    };
    std::string caption;
    for (const auto& [id, text] : kCaptions)
        if (id == command)
            caption = text;
    TShowBitWin::Open(this, caption, index, m_session.options.paths.programFolder);
}

void TMainWindow::UpdatePackageFiles()
{
    const s_paths& paths = m_session.options.paths;
    const bool newVersion = paths.packageUpdateDue;
    std::string caption = "Overwrite ZEFO++ package files?";
    std::string text = "Do you want to replace already existent ZEFO++ package files\nin the folder " +
                       UserFolderText(paths.userFolder, QDir::homePath().toStdString()) + "?";
    if (newVersion) {
        caption = "New version. " + caption;
        text = "New ZEFO++ version has been installed in this computer.\n" + text;
    }
    const int answer = MessageBox(caption, text, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return;
    const int copied = CopyPackageFiles(paths, answer == IDYES);
    if (copied > 0 && !newVersion) {
        char line[64];
        std::snprintf(line, sizeof line, "%d files have been copied to the directory\n", copied);
        MessageBox("Request has been completed", line + paths.userFolder, MB_ICONINFORMATION);
    }
}

} // namespace zefo
