// The commands that reach outside the program, as the user meets them in the started program: the rate
// tables of the installation, web pages, outside programs, pictures and the package files.
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MainMenu.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "support/patience.h"
#include "support/sample_document.h"
#include "options/s_paths.h"
#include "platform/ui/window_commands.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"
#include "selection/ui/T_DURMmassDlg.h"
#include "settings/ui/TNewVersionDlg.h"
#include "support/screenshot.h"
#include "views/ui/TListWin.h"
#include "views/ui/TShowBitWin.h"
#include "views/outside_world.h"
#include "views/web_addresses.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace zefo;
using namespace zefo::test;

namespace {

template <class W>
std::vector<W*> openWindows()
{
    std::vector<W*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(w); window && window->isVisible())
            found.push_back(window);
    for (QWidget* w : QApplication::allWidgets())
        if (auto* window = qobject_cast<W*>(w); window && window->isVisible() &&
                                                 std::find(found.begin(), found.end(), window) == found.end())
            found.push_back(window);
    return found;
}

void closeAll(const std::vector<TGraph*>& graphs)
{
    for (TGraph* g : graphs)
        g->close();
    QCoreApplication::processEvents();
}

} // namespace

TEST(OutsideWorldCommands, RateTablesAreReportedWhenMissingAndPlottedOnTheChartOfNuclides)
{
    StartedProgram p;
    const std::filesystem::path rates = p.f.program / "bin/rates";
    std::filesystem::remove_all(rates);

    // No file: the menu's "plot:" items and the location of the facility's new isotopes (made from the
    // v1.08 rates) are greyed out, each tooltip naming the table it needs and where it goes; the command
    // sent all the same says so too, and no window opens.
    p.menu().updateAll();
    const std::pair<int, const char*> plots[] = {
        {26223, "DURM_rate108.cs"}, {26235, "DURM_rate108a.cs"}, {26236, "DURM_rate108b.cs"},
        {26224, "DURM_rate107.cs"}, {26225, "DURM_rate108.cs"}, {26237, "DURM_rate108a.cs"},
        {26238, "DURM_rate108b.cs"}, {26226, "DURM_rate107.cs"}, {26220, "VOTL_rate.cs"},
        {26221, "VOTL_rate.cs"},    {26230, "ISOL_rate.cs"},     {26228, "DURM_rate108.cs"}};
    for (const auto& [id, file] : plots) {
        SCOPED_TRACE(id);
        const QAction* item = p.menu().action(id);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
        EXPECT_TRUE(item->toolTip().contains(QString("\"") + file + "\" in the folder \"bin/rates/\""))
            << item->toolTip().toStdString();
        const auto* menu = qobject_cast<const QMenu*>(item->parent());
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->toolTipsVisible());
    }
    EXPECT_TRUE(SendCommand(p.frame(), 26220));
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, "File is absent!");
    EXPECT_TRUE(p.messages()[0].text.starts_with("Needs the rate table \"VOTL_rate.cs\""));
    EXPECT_TRUE(openWindows<TGraph>().empty());

    // The beams map needs its status grid: without one it says so and opens nothing either.
    std::filesystem::create_directories(rates);
    std::ofstream(rates / "VOTL_rate.cs") << "! 132Sn alone\n50 82 2.5e4\n";
    p.menu().updateAll();   // the table in place: its items work again
    EXPECT_TRUE(p.menu().action(26220)->isEnabled());
    EXPECT_TRUE(p.menu().action(26220)->toolTip().startsWith("plot: VOTL"));
    EXPECT_FALSE(p.menu().action(26230)->isEnabled());
    p.messages().clear();
    EXPECT_TRUE(SendCommand(p.frame(), 26221));
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text, "Can't open ISO-file!");
    EXPECT_EQ(p.messages()[0].caption, p.f.programFolder() + "bin/rates/VOTL_rate.iso");
    EXPECT_TRUE(openWindows<TGraph>().empty());

    // The rates: one window, its title, the ranges of the one nucleus, the axis titles and labels.
    p.messages().clear();
    p.menu().action(26220)->trigger();
    EXPECT_TRUE(p.messages().empty());
    const auto graphs = openWindows<TGraph>();
    ASSERT_EQ(graphs.size(), 1u);
    TGraph* graph = graphs[0];
    EXPECT_EQ(graph->windowTitle().toStdString().find("VOTL PAC35 rates") != std::string::npos, true);
    TMyPlot* plot = graph->Plot(0);
    ASSERT_NE(plot, nullptr);
    EXPECT_NEAR(plot->xMin, 81.4, 1e-9);
    EXPECT_NEAR(plot->xMax, 82.6, 1e-9);
    EXPECT_NEAR(plot->yMin, 49.4, 1e-9);
    EXPECT_NEAR(plot->yMax, 50.6, 1e-9);
    EXPECT_EQ(plot->units, "pps");
    EXPECT_EQ(plot->statusFileName, p.f.programFolder() + "bin/rates/VOTL_rate.iso");
    EXPECT_EQ(plot->categoryFileName, p.f.programFolder() + "bin/rates/VOTL_rate.isolist");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "rate-table-votl");
    const QColor paper = shot.pixelColor(2, shot.height() / 2);
    // The title block at the top and the axes in the plot's area both carry ink.
    EXPECT_GT(InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 8), paper), 50);
    EXPECT_GT(InkIn(shot, QRect(0, shot.height() / 4, shot.width(), shot.height() / 2), paper), 200);
    closeAll(graphs);

    // The beams map with its status grid: a chart of categories in display mode 2, the grid read into the
    // comparison grid for the rest of the run.
    {
        std::ofstream grid(rates / "VOTL_rate.iso");
        for (int z = 0; z <= 200; ++z)
            grid << (z == 50 ? std::string(82, '0') + "3" + std::string(418, '0') : std::string(501, '0')) << "\n";
    }
    p.messages().clear();
    EXPECT_TRUE(SendCommand(p.frame(), 26221));
    EXPECT_TRUE(p.messages().empty());
    const auto beams = openWindows<TGraph>();
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->kind, 35);
    EXPECT_EQ(beams[0]->Plot(0)->kind, 35);
    closeAll(beams);
}

// A web link opens its https page; where the project has no address (its own pages, mirrors, the mail,
// the knowledge base) the item says so plainly in a box and opens nothing, no made-up host.
TEST(OutsideWorldCommands, WebLinksOpenHttpsPagesOrSayThereIsNoAddressAndProgramsComeFromTheInstallation)
{
    StartedProgram p;
    p.f.hooks.openedDocuments.clear();

    struct Row { int id; const char* item; };
    const Row none[] = {
        {26242, nullptr}, {26222, nullptr}, {26227, nullptr}, {26231, nullptr}, {26240, nullptr}, {26241, nullptr},
        {14250, "Tollen Marsh, USA"}, {14252, "NRV - Low Energy Nuclear Knowledge Base (Dubna)"},
        {14241, "Contact to us"}, {19061, "discoveries"},
    };
    for (const Row& row : none) {
        SCOPED_TRACE(row.id);
        p.f.hooks.openedDocuments.clear();
        p.messages().clear();
        EXPECT_TRUE(SendCommand(p.frame(), row.id));
        EXPECT_TRUE(p.f.hooks.openedDocuments.empty());
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].caption, "No web address");
        // It says where such an address would be set: the user's settings file.
        EXPECT_NE(p.messages()[0].text.find("has no web address configured for"), std::string::npos)
            << p.messages()[0].text;
        EXPECT_NE(p.messages()[0].text.find("[WebAddresses] of " + p.session().options.paths.userFolder + "zefopp.ini"),
                  std::string::npos) << p.messages()[0].text;
        if (row.item) {
            EXPECT_NE(p.messages()[0].text.find(row.item), std::string::npos) << p.messages()[0].text;
        }
    }
    p.messages().clear();

    // Outside programs: the installation's file name, "zefo" where the program takes it.
    const std::pair<int, std::vector<std::string>> programs[] = {
        {22908, {"zefo"}}, {14758, {}}, {26232, {"zefo"}}, {22934, {"zefo"}}};
    for (const auto& [id, arguments] : programs) {
        SCOPED_TRACE(id);
        p.f.hooks.startedPrograms.clear();
        EXPECT_TRUE(SendCommand(p.frame(), id));
        ASSERT_EQ(p.f.hooks.startedPrograms.size(), 1u);
        EXPECT_EQ(p.f.hooks.startedPrograms[0].second, arguments);
    }
    EXPECT_EQ(p.f.hooks.startedPrograms[0].first, "ETACHA4_DOS.exe");
    EXPECT_TRUE(p.messages().empty());
}

TEST(OutsideWorldCommands, PicturesShowWhenInstalledAndSayWhenNot)
{
    StartedProgram p;
    std::filesystem::remove(p.f.program / "bin/frs.bmp");
    EXPECT_TRUE(SendCommand(p.frame(), 16234));
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text, "Could Not Open BMP-file");
    EXPECT_EQ(p.messages()[0].caption, p.f.programFolder() + "bin/frs.bmp");
    EXPECT_TRUE(openWindows<TShowBitWin>().empty());

    // An index not listed shows the third picture: R2200's file for command 16499's neighbours too.
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(QColor(20, 90, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString((p.f.program / "bin/r2200.bmp").string()), "BMP"));
    p.messages().clear();
    EXPECT_TRUE(SendCommand(p.frame(), 16499));
    EXPECT_TRUE(p.messages().empty());
    const auto windows = openWindows<TShowBitWin>();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->windowTitle(), "R2200 (VOTL, QAV, Tollen Marsh)");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows[0]));
    const QImage shot = Screenshot(*windows[0], "spectrometer-picture");
    const QWidget* view = windows[0]->findChild<QWidget*>("picture");
    ASSERT_NE(view, nullptr);
    const QPoint centre = view->mapTo(windows[0], QPoint(60, 20));
    EXPECT_EQ(shot.pixelColor(centre), QColor(20, 90, 200));
    windows[0]->close();
}

TEST(OutsideWorldCommands, MassTableConverterOpensOnTheTableConvertedLast)
{
    StartedProgram p;
    s_paths& paths = p.session().options.paths;
    WriteFile(std::filesystem::path(paths.userFolder) / "files/lead.fmass", "82 126 -1636.4 0.8 0.7\n82 128 -1645.5 0.7 0.6\n");
    paths.massConverterFile = "lead.fmass";
    EXPECT_TRUE(SendCommand(p.frame(), 19978));
    const auto dialogs = openWindows<T_DURMmassDlg>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0]->isModal());
    EXPECT_EQ(CellText(dialogs[0], T_DURMmassDlg::kDataRows), "2");
    EXPECT_TRUE(p.messages().empty());   // no "not available in this build"
    dialogs[0]->reject();
    QCoreApplication::processEvents();
}

TEST(OutsideWorldCommands, PackageUpdateAsksAndCancelCopiesNothing)
{
    StartedProgram p;
    s_paths& paths = p.session().options.paths;
    paths.userFolder = (p.f.documents / "ZEFO").string() + "/";   // working in the documents folder
    std::filesystem::create_directories(paths.userFolder);
    const auto listing = [&] {
        std::vector<std::pair<std::string, std::uintmax_t>> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(paths.userFolder))
            if (e.is_regular_file())
                files.emplace_back(e.path().string(), e.file_size());
        std::sort(files.begin(), files.end());
        return files;
    };
    // A user's change to a package file that Cancel must keep.
    const std::filesystem::path changed = std::filesystem::path(paths.userFolder) / "zefopp.ini";
    std::ofstream(changed, std::ios::app) << "; the user's own line\n";
    const auto before = listing();

    // The item and the question name the user folder of this platform, no documents folder of another system.
    EXPECT_EQ(p.menu().action(14243)->text().indexOf("My Documents"), -1);
    EXPECT_NE(p.menu().action(14243)->text().indexOf("with last installation user files"), -1);
    p.f.hooks.answers = {IDCANCEL};
    p.menu().action(14243)->trigger();
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, "Overwrite ZEFO++ package files?");
    EXPECT_EQ(p.messages()[0].text.find("My Documents"), std::string::npos);
    EXPECT_NE(p.messages()[0].text.find(UserFolderText(paths.userFolder, QDir::homePath().toStdString())),
              std::string::npos) << p.messages()[0].text;
    EXPECT_EQ(p.messages()[0].style, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(listing(), before);

    p.messages().clear();
    p.f.hooks.answers = {IDYES};
    SendCommand(p.frame(), 14243);
    ASSERT_EQ(p.messages().size(), 2u);
    EXPECT_EQ(p.messages()[1].caption, "Request has been completed");
    EXPECT_NE(p.messages()[1].text.find("files have been copied to the directory\n" + paths.userFolder),
              std::string::npos);
}

TEST(OutsideWorldCommands, OpticsMaintenanceReportsShowInAListWindow)
{
    StartedProgram p;
    const int recalculationsBefore = p.line().Optics().recalculations;
    p.menu().action(19903)->trigger();
    auto lists = openWindows<TListWin>();
    ASSERT_EQ(lists.size(), 1u);
    const auto& lines = lists[0]->lines().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lists[0]->windowTitle().toStdString().find("Upload linked COSY matrices") != std::string::npos, true);
    EXPECT_EQ(lines[1], CaptionText(p.frame()->windowTitle()));   // the caption without its modified marker
    EXPECT_EQ(lines[1].find("[*]"), std::string::npos);
    EXPECT_EQ(lines.back(), "Number of links: 0      Number of good links: 0");
    EXPECT_EQ(lines[lines.size() - 2], " ");
    EXPECT_GT(p.line().Optics().recalculations, recalculationsBefore);
    lists[0]->close();
    QCoreApplication::processEvents();

    p.menu().action(19904)->trigger();
    lists = openWindows<TListWin>();
    ASSERT_EQ(lists.size(), 1u);
    const auto& report = lists[0]->lines().lines();
    EXPECT_EQ(report[5], "  N   Block       Name                   Option         Status           delta");
    EXPECT_EQ(report.back().rfind("Number of modified blocks: ", 0), 0u);
    lists[0]->close();
    EXPECT_TRUE(p.messages().empty());
}

TEST(OutsideWorldCommands, TheRelinkReadsLinkedMapsAndKeepsTheMatricesOfABrokenOne)
{
    StartedProgram p;
    ASSERT_TRUE(ReadSampleDocument(p.session()));
    std::vector<BLOCK_Optic*> optics;
    for (BLOCK* b = p.line().head(); b; b = b->GetNext())
        if (BLOCK_Optic* optic = AsOptic(b); optic && optic->IsEnabled())
            optics.push_back(optic);
    ASSERT_GE(optics.size(), 2u);
    const std::filesystem::path files = p.session().options.paths.folderFiles;
    std::filesystem::create_directories(files / "maps");
    std::ofstream(files / "maps" / "good.map") << "  I  COEFFICIENT   ORDER EXPONENTS\n"
                                               << " 0.5 0.1 0 0 0 100000\n 2.0 1.5 0 0 0 010000\n"
                                               << " 0 0 1 0.2 0 001000\n";
    std::ofstream(files / "maps" / "broken.map") << " 0.5 0.1 0 0 0 100000\n 2.0 1.5 010000\n";
    optics[0]->SetLinkedMapName("maps/good.map");
    optics[1]->SetLinkedMapName("maps/broken.map");
    const OPTICAL_MATRIX kept = optics[1]->OwnMatrix();

    p.menu().action(19903)->trigger();
    const auto lists = openWindows<TListWin>();
    ASSERT_EQ(lists.size(), 1u);
    const auto& lines = lists[0]->lines().lines();
    const auto lineOf = [&lines](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&text](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    const auto good = lineOf("maps/good.map");
    ASSERT_NE(good, lines.end());
    EXPECT_EQ(good->substr(31, 1), "3");
    EXPECT_NE(lineOf("Map not read: maps/broken.map (code -3)"), lines.end());
    EXPECT_EQ(lines.back(), "Number of links: 2      Number of good links: 1");
    // The good map is in the block (read in cm); the broken one left its block's matrix alone.
    OPTICAL_MATRIX read = optics[0]->OwnMatrix();
    MATRIX::ConvertUnits(read, kUnitsCentimetre, kFirstOrderKind);
    EXPECT_NEAR(read(kCoordX, kCoordA), 2.0, 1e-12);
    OPTICAL_MATRIX now = optics[1]->OwnMatrix();
    MATRIX::ConvertUnits(now, kept.GetUnits(), kFirstOrderKind);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(now(i, j), kept(i, j), 1e-12) << i << j;
    lists[0]->close();
}

namespace {

// A main window that opens the new-version dialog through the program's own registry.
class RegistryMainWindow : public ScriptedMainWindow {
public:
    using ScriptedMainWindow::ScriptedMainWindow;
    int OpenRegisteredDialog(int resourceId, int argument, bool announce) override
    {
        if (resourceId == 6400)
            return TMainWindow::OpenRegisteredDialog(resourceId, argument, announce);
        return ScriptedMainWindow::OpenRegisteredDialog(resourceId, argument, announce);
    }
};

class RegistryApp : public ScriptedApp {
public:
    RegistryApp(AppFixture& f, RecordedFiles& files) : ScriptedApp(f, &files), m_session(f.session) {}
protected:
    TMainWindow* MakeMainWindow() override { return new RegistryMainWindow(m_session, settingsFiles); }
private:
    Session& m_session;
};

} // namespace

TEST(OutsideWorldCommands, TheVersionCheckAtStartWithoutAnAddressShowsNothingAndTheStartGoesOn)
{
    qputenv("ZEFO_OFFLINE", "1");   // as unreachable as a host can be, without asking anyone
    AppFixture f;
    f.installData();
    f.session.options.values.Internet_periodicity = 6;
    f.session.options.values.Internet_CheckingDate = "01-01-2001";
    RecordedFiles files;
    RegistryApp app(f, files);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Frame()));
    DialogRegistry& registry = app.window()->dialogRegistry();
    QPointer<Dialog> dialog = registry.OpenDialog(6400);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The start went on: the frame answers commands while the dialog waits for its timer.
    f.hooks.messages.clear();
    EXPECT_TRUE(SendCommand(app.Frame(), 19904));
    auto* check = qobject_cast<TNewVersionDlg*>(dialog.data());
    ASSERT_NE(check, nullptr);
    // The project has no address to ask: the automatic check ends quietly, no box, nothing asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }, test::kPatience_ms));
    EXPECT_TRUE(f.hooks.messages.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    qunsetenv("ZEFO_OFFLINE");
    for (TListWin* list : openWindows<TListWin>())
        list->close();
}
