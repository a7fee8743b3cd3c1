// The main window's life cycle as the program runs it: a temporary program folder with the shipped data,
// the application's start, scripted message boxes and a recorded exit.
#include "app/TMainWindow.h"

#include "app/TFrame.h"
#include "app/app_fixture.h"
#include "app/AboutBoxDlg.h"
#include "base/dates.h"
#include "nucdata/isomer_list.h"
#include "nucdata/s_ionization.h"
#include "nucdata/s_mass.h"
#include "options/option_groups.h"
#include "platform/DBF.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/printing.h"
#include "platform/ui/ui_test_support.h"
#include "session/Session.h"
#include "views/ui/TIsoTable.h"
#include "views/ui/TNavigation.h"
#include "views/ui/TScheme.h"
#include "views/ui/TShowSetup.h"
#include "views/ui/TSpeedBallWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr const char* kNoIsoAccess = "Error! No access to iso-files!\nCorrect MyDocuments path, or\n"
                                     "Set \"WorkInROOT=1\" in Version section of \"zefopp.ini\" file";

} // namespace

TEST(TMainWindow, TheSetUpLoadsTheShippedDataAndOpensTheViews)
{
    AppFixture f;
    f.installData();
    f.session.options.option.Display_sound = 1;
    RecordedFiles files;
    ScriptedApp app(f, &files);
    ASSERT_TRUE(app.InitInstance());
    Session& s = f.session;
    const s_paths& paths = s.options.paths;
    EXPECT_TRUE(f.hooks.messages.empty());

    // The tables and the start-up objects, stage by stage.
    EXPECT_EQ(s.nuclear.SetupStage, 9);
    EXPECT_EQ(files.settingsReads, 1);
    ASSERT_TRUE(s.nuclear.isotopeTable && s.nuclear.isomerTable);
    EXPECT_NE(s.nuclear.isotopeTable->open, 0);
    EXPECT_NE(s.nuclear.isomerTable->open, 0);
    ASSERT_TRUE(s.nuclear.isotopeGrids && s.nuclear.mass && s.nuclear.ionization);
    double error = 0.0;
    EXPECT_NEAR(s.nuclear.mass->TableMassExcess(208, 82, error, 0), -21.748519, 1e-5);   // AME2020, MeV
    EXPECT_EQ(s.nuclear.ionization->status(), 0);
    ASSERT_TRUE(s.nuclear.isomerList);
    EXPECT_GT(s.nuclear.isomerList->count, 0);
    EXPECT_TRUE(s.calculation.crossSectionModel);
    for (const auto& key : s.calculation.reactionCaches.fissionKeys)
        EXPECT_TRUE(key);
    EXPECT_TRUE(s.calculation.fireballs[0] && s.calculation.secondaryReactions.curves);
    // The start-up tables read the default option file; at this first start there is none, so the default
    // load makes "default.zopt" with every group, without a word, and the settings file names it. The
    // default configuration is opened.
    EXPECT_EQ(files.optionReads, std::vector<std::string>{s_paths{}.defaultOptionFile});
    ScriptedMainWindow* w = app.window();
    EXPECT_EQ(files.optionWrites.at(0), std::make_pair(true, true));
    EXPECT_EQ(files.settingsWrites, 1);
    EXPECT_EQ(paths.defaultOptionFile, f.programFolder() + "options/default.zopt");
    EXPECT_EQ(w->optionFile, "default.zopt");
    EXPECT_EQ(paths.optionName, "default");
    EXPECT_EQ(w->configurationsRead, std::vector<std::string>{paths.defaultConfiguration});
    EXPECT_TRUE(w->documentsRead.empty());
    EXPECT_FALSE(w->loadingDefaultOptions || w->loadingDefaultConfiguration);
    EXPECT_EQ(s.options.MechanismMask, 1u << s.options.option.Mechanism_Reaction);

    // The views: panel and chart always; of the optional ones the overview and the scheme are on by default.
    ASSERT_NE(w->setupPanel(), nullptr);
    ASSERT_NE(w->chart(), nullptr);
    EXPECT_EQ(w->setupPanel()->windowTitle(), QStringLiteral("ShowSetup"));
    EXPECT_EQ(w->chart()->windowTitle(), QStringLiteral("IsoTable"));
    EXPECT_EQ(w->animation(), nullptr);
    EXPECT_NE(w->overview(), nullptr);
    EXPECT_NE(w->scheme(), nullptr);
    EXPECT_EQ(w->chart()->Overview(), w->overview());

    // The about box closes itself; the welcome sound; the printer in landscape.
    ASSERT_NE(w->web().aboutBox(), nullptr);
    EXPECT_TRUE(w->web().aboutBox()->isVisible());
    EXPECT_TRUE(w->web().aboutBox()->closesItself());
    ASSERT_EQ(f.hooks.sounds.size(), 1u);
    EXPECT_EQ(f.hooks.sounds[0].path, f.programFolder() + "bin/welcome.wav");
    EXPECT_TRUE(f.hooks.sounds[0].wait);
    EXPECT_EQ(ApplicationPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(s.windows.DocumentModifiedFlag);
}

// A settings file that is there but was not read (UTF-16 text) is named at the start, which goes on with
// the defaults; it said nothing before.
TEST(TMainWindow, TheStartSaysWhyTheSettingsFileWasNotRead)
{
    AppFixture f;
    f.installData();
    RecordedFiles files;
    files.settingsProblem = "The settings file \"zefopp.ini\" was not read.";
    ScriptedApp app(f, &files);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_EQ(f.hooks.messages[0].caption, "Settings file");
    EXPECT_EQ(f.hooks.messages[0].text, files.settingsProblem);
    EXPECT_EQ(f.hooks.messages[0].style & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(f.session.nuclear.SetupStage, 9);
}

TEST(TMainWindow, TheStartModeDecidesWhatIsOpened)
{
    struct Row {
        std::vector<std::string> arguments;
        int optionReads;                          // 1: only the start-up tables' read
        std::vector<std::string> configurations;  // opened, in order ("*" the default)
        std::vector<std::string> documents;
        std::vector<std::pair<int, int>> dialogs;
        bool about;
        const char* title;
    };
    const Row rows[] = {
        {{}, 2, {"*"}, {}, {}, true, " Z E F O ++   [Noname][*]"},
        {{"run.zpp"}, 1, {}, {"run.zpp"}, {}, true, " Z E F O ++  [run.zpp][*]"},
        {{"beam.zcn"}, 2, {"beam.zcn"}, {}, {}, true, " Z E F O ++   [Noname][*]"},
        {{"rays.motsec"}, 2, {"*"}, {}, {{774, 1}}, false, " Z E F O ++   [Noname][*]"},
        {{"rays.MOTRACE"}, 2, {"*"}, {}, {{774, 2}}, false, " Z E F O ++   [Noname][*]"},
        {{"notes.txt"}, 2, {"*"}, {}, {}, true, " Z E F O ++   [Noname][*]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.empty() ? "no argument" : row.arguments[0]);
        AppFixture f(row.arguments);
        f.installData();
        f.installDefaultOptionFile();
        f.session.options.values.Internet_periodicity = 0;   // no version check here
        RecordedFiles files;
        ScriptedApp app(f, &files);
        ASSERT_TRUE(app.InitInstance());
        ScriptedMainWindow* w = app.window();
        const s_paths& paths = f.session.options.paths;
        std::vector<std::string> configurations = row.configurations;
        for (std::string& c : configurations)
            if (c == "*")
                c = paths.defaultConfiguration;
        EXPECT_EQ(static_cast<int>(files.optionReads.size()), row.optionReads);
        EXPECT_EQ(w->configurationsRead, configurations);
        EXPECT_EQ(w->documentsRead, row.documents);
        EXPECT_EQ(w->dialogs, row.dialogs);
        EXPECT_EQ(w->web().aboutBox() != nullptr, row.about);
        EXPECT_EQ(app.Frame()->windowTitle().toStdString(), row.title);
        if (!row.dialogs.empty()) {
            const std::string& rayFile = row.dialogs[0].second == 1 ? paths.moterSectionFile : paths.moterTraceFile;
            EXPECT_EQ(rayFile, row.arguments[0]);
        }
        EXPECT_TRUE(f.hooks.messages.empty());
    }
}

TEST(TMainWindow, TheVersionCheckMovesTheDateWritesTheOptionsAndOpensItsDialog)
{
    const CalendarDate today = Today();
    CalendarDate tomorrow = today;
    DateAddDays(tomorrow, 1, false, today);
    struct Row {
        const char* what;
        int periodicity;
        std::string storedDate;
        int days;   // the next date is today plus these days; 0: no check
    };
    const Row rows[] = {
        {"the default date has passed; every half-year", 6, "01-01-2001", 183},
        {"due today; daily", 1, DateToText(today), 1},
        {"not yet due", 7, DateToText(tomorrow), 0},
        {"never", 0, "01-01-2001", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AppFixture f;
        f.installData();
        f.installDefaultOptionFile();
        f.session.options.values.Internet_periodicity = row.periodicity;
        f.session.options.values.Internet_CheckingDate = row.storedDate;
        RecordedFiles files;
        ScriptedApp app(f, &files);
        ASSERT_TRUE(app.InitInstance());
        const Options& o = f.session.options;
        if (row.days == 0) {
            EXPECT_EQ(o.values.Internet_CheckingDate, row.storedDate);
            EXPECT_FALSE(IsGroupMarked(o, {GroupMask::Option, 10}));
            EXPECT_TRUE(files.optionWrites.empty());
            EXPECT_TRUE(app.window()->dialogs.empty());
            continue;
        }
        CalendarDate next = today;
        DateAddDays(next, row.days, false, today);
        EXPECT_EQ(o.values.Internet_CheckingDate, DateToText(next));
        EXPECT_TRUE(IsGroupMarked(o, {GroupMask::Option, 10}));
        EXPECT_EQ(files.optionWrites, (std::vector<std::pair<bool, bool>>{{false, false}}));   // changed groups only
        EXPECT_EQ(app.window()->dialogs, (std::vector<std::pair<int, int>>{{6400, 1}}));     // automatic mode
    }
}

TEST(TMainWindow, MissingIsoFilesEndTheStartWithMinus1AndWriteNothing)
{
    AppFixture f;
    f.installData();
    fs::remove(f.program / "bin" / "table2016.iso");
    const std::string settings = "[Version]\r\nWorkInROOT=1\r\n[DefaultFiles]\r\nOptionFile=mine.zopt\r\n";
    WriteFile(f.program / "zefopp.ini", settings);
    std::string settingsAtExit;
    std::size_t messagesAtExit = 0;
    f.whenExiting = [&](int) {
        settingsAtExit = ReadFile(f.program / "zefopp.ini");
        messagesAtExit = f.hooks.messages.size();
    };
    RecordedFiles files;
    ScriptedApp app(f, &files);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(f.exits, std::vector<int>{-1});
    EXPECT_EQ(app.exitCode(), -1);
    // Only the recent-files list has said its capacity, as it does once the user folder is known.
    EXPECT_EQ(settingsAtExit, settings + "[MRU]\r\nCount=10\r\n");
    EXPECT_EQ(files.settingsWrites, 0);
    EXPECT_FALSE(app.Frame()->isVisible());
    // The user folder is the program folder, so the package copy cannot help: first the iso-file message
    // with the user folder as caption, then the grids' message; both before the exit.
    ASSERT_EQ(f.hooks.messages.size(), 2u);
    EXPECT_EQ(messagesAtExit, 2u);
    EXPECT_EQ(f.hooks.messages[0].caption, f.programFolder());
    EXPECT_EQ(f.hooks.messages[0].text, kNoIsoAccess);
    EXPECT_EQ(f.hooks.messages[0].style, MB_ICONSTOP);
    EXPECT_EQ(f.hooks.messages[1].caption, "Error!");
    EXPECT_EQ(f.hooks.messages[1].text, "Isotope's file is absent!");
    EXPECT_EQ(f.hooks.messages[1].style, MB_ICONSTOP);
    EXPECT_EQ(f.session.options.paths.userFolder, f.programFolder());
}

TEST(TMainWindow, AUserFolderWithoutIsoFilesGetsTheInstallationsCopies)
{
    AppFixture f;
    f.installData();
    WriteFile(f.program / "zefopp.ini", "[Version]\r\nWorkInROOT=0\r\n");
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    const fs::path userBin = f.documents / "ZEFO" / "bin";
    EXPECT_EQ(f.session.options.paths.userFolder, (f.documents / "ZEFO").string() + "/");
    EXPECT_EQ(ReadFile(userBin / "table2016.iso"), ReadFile(f.program / "bin" / "table2016.iso"));
    EXPECT_TRUE(fs::exists(userBin / "discovery.iso"));
    EXPECT_TRUE(f.hooks.messages.empty());
    EXPECT_EQ(f.session.nuclear.SetupStage, 9);
}

TEST(TMainWindow, ADamagedIsotopeTableEndsTheStartWithMinus3)
{
    AppFixture f;
    f.installData();
    WriteFile(f.program / "bin" / "zefo2016.dbf", "this is no dBase table");
    ScriptedApp app(f);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(f.exits, std::vector<int>{-3});
    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_EQ(f.hooks.messages[0].caption, "Error! [code=" + std::to_string(kDbfOpenError) + "]");
    EXPECT_EQ(f.hooks.messages[0].text, "\"ZEFO2016.DBF\" file is wrong or absent!");
    EXPECT_EQ(f.hooks.messages[0].style, MB_ICONSTOP);
}

TEST(TMainWindowDeathTest, TheEarlyExitEndsTheProcessAtOnceWithoutWritingTheSettings)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process runs this test again from its start: it works in the parent's folder, named in the
    // environment it inherits.
    constexpr const char* kFolderVariable = "ZEFO_TEST_EARLY_EXIT_FOLDER";
    std::optional<TempDir> own;
    fs::path folder;
    if (const char* given = std::getenv(kFolderVariable)) {
        folder = given;
    } else {
        own.emplace();
        folder = own->path();
        ::setenv(kFolderVariable, folder.c_str(), 1);
    }
    const fs::path settingsFile = folder / "program" / "zefopp.ini";
    const std::string settings = "[Version]\r\nWorkInROOT=1\r\n";
    EXPECT_EXIT(
        {
            AppFixture f({}, folder);
            f.installData();
            fs::remove(f.program / "bin" / "table2016.iso");
            WriteFile(settingsFile, settings);
            SetExitFunction({});   // the program's own exit
            ScriptedApp app(f);
            app.settingsFiles.writeSettingsFile = [&](Session&) {
                WriteFile(settingsFile, "written at the end");
                return Result<fs::path>::success(settingsFile);
            };
            app.InitInstance();
        },
        ::testing::ExitedWithCode(-1 & 0xFF), "");
    ::unsetenv(kFolderVariable);
    // The settings writer did not run; the recent-files list said its capacity once the folders were known.
    EXPECT_EQ(ReadFile(settingsFile), settings + "[MRU]\r\nCount=10\r\n");
}

TEST(TMainWindow, EndsByWritingTheSettingsFirstThenTheChangedOptions)
{
    AppFixture f;
    f.installData();
    f.installDefaultOptionFile();
    RecordedFiles files;
    bool panelAtSettingsWrite = false;
    int optionWritesAtSettingsWrite = -1;
    {
        ScriptedApp app(f, &files);
        ASSERT_TRUE(app.InitInstance());
        QPointer<TShowSetup> panel = app.window()->setupPanel();
        QPointer<AboutBoxDlg> about = app.window()->web().aboutBox();
        files.optionWrites.clear();   // the version check's
        files.whenSettingsWritten = [&] {
            panelAtSettingsWrite = !panel.isNull();
            optionWritesAtSettingsWrite = static_cast<int>(files.optionWrites.size());
        };
    }
    EXPECT_EQ(files.settingsWrites, 1);
    EXPECT_TRUE(panelAtSettingsWrite);                 // the views were still there
    EXPECT_EQ(optionWritesAtSettingsWrite, 0);
    // Then the application's end: group 2 marked, the changed groups written into the current option file.
    EXPECT_EQ(files.optionWrites, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_FALSE(f.session.calculation.crossSectionModel);
    EXPECT_EQ(f.session.nuclear.SetupStage, 0);
}

TEST(TMainWindow, ViewsAreLaidOutAndTheOptionalOnesComeAndGoWithTheirToggles)
{
    AppFixture f;
    f.installData();
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    TFrame* frame = app.Frame();
    frame->showNormal();
    frame->resize(2000, 900);   // room for the scheme's eight chart cells beside the overview
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ScriptedMainWindow* w = app.window();
    const TShowSetup& panel = *w->setupPanel();
    const int mx = panel.LeftMargin(), my = panel.TopMargin(), pw = panel.PanelWidth();
    const int cw = w->chart()->CellWidth(), ch = w->chart()->CellHeight();
    EXPECT_EQ(w->setupPanel()->geometry(), QRect(mx, my, pw, w->height() - 2 * my));
    EXPECT_EQ(w->chart()->geometry(), QRect(2 * mx + pw, my, w->width() - 3 * mx - pw, w->height() - 2 * my));
    // The overview from x0 = w + 2 mx + 1, four cells wide; the scheme after it, eight columns by default.
    const int x0 = pw + 2 * mx + 1;
    EXPECT_EQ(w->overview()->geometry(), QRect(x0, my + 1, 4 * cw, 2 * ch + 1));
    EXPECT_EQ(w->scheme()->geometry().left(), x0 + 4 * cw);
    EXPECT_EQ(w->scheme()->geometry().width(), 8 * cw);
    EXPECT_GT(w->scheme()->fitCount(), 0);

    Options& o = f.session.options;
    struct Row { int command; int* option; std::function<QWidget*()> view; };
    const Row rows[] = {
        {TMainWindow::kCmToggleAnimation, &o.option.Display_3d_animation, [w] { return w->animation(); }},
        {TMainWindow::kCmToggleOverview, &o.option.Display_navigation, [w] { return w->overview(); }},
        {TMainWindow::kCmToggleScheme, &o.scheme.Work, [w] { return w->scheme(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        *row.option = 0;
        EXPECT_TRUE(SendCommand(w, row.command));
        EXPECT_EQ(row.view(), nullptr);
        *row.option = 1;
        EXPECT_TRUE(SendCommand(w, row.command));
        ASSERT_NE(row.view(), nullptr);
        EXPECT_TRUE(row.view()->isVisible());
    }
    // All three on: the animation first, two cells wide, then the overview, then the scheme.
    EXPECT_EQ(w->animation()->geometry(), QRect(x0, my + 1, 2 * cw, 2 * ch + 1));
    EXPECT_EQ(w->overview()->geometry().left(), x0 + 2 * cw);
    EXPECT_EQ(w->scheme()->geometry().left(), x0 + 6 * cw);
    EXPECT_EQ(w->chart()->Overview(), w->overview());
    // The animation runs on its timer; a click on it opens the about box.
    EXPECT_TRUE(w->animation()->windowTimerActive(TSpeedBallWindow::kTimer));
    w->web().closeZEFOabout();   // the one shown at start
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(w->web().aboutBox(), nullptr);
    QTest::mouseClick(w->animation(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_NE(w->web().aboutBox(), nullptr);
    EXPECT_TRUE(w->web().aboutBox()->isVisible());
    w->web().closeZEFOabout();
    o.option.Display_navigation = 0;
    SendCommand(w, TMainWindow::kCmToggleOverview);
    EXPECT_EQ(w->chart()->Overview(), nullptr);
    EXPECT_EQ(w->scheme()->geometry().left(), x0 + 2 * cw);
}

TEST(TMainWindow, WaitingKeepsTheProgramAlive)
{
    AppFixture f;
    f.installData();
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    ScriptedMainWindow* w = app.window();
    RecordingTarget target;
    bool waitingWhenHandled = false;
    target.addCommandTable().on(77, [&] { waitingWhenHandled = w->waiting; });
    PostCommand(&target, 77);
    QElapsedTimer clock;
    clock.start();
    w->WaitMs(60);
    EXPECT_GE(clock.elapsed(), 59);
    EXPECT_TRUE(waitingWhenHandled);   // handled during the wait
    EXPECT_FALSE(w->waiting);
}

TEST(TMainWindow, TheStatusCheckBoxSwitchesChargeStatesAndThePointCount)
{
    AppFixture f;
    f.installData();
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.Frame()));
    Options& o = f.session.options;
    ASSERT_EQ(o.option.Display_ChargeState, 0);
    ASSERT_EQ(o.CurrentDistributionPoints, 64);
    o.values.Distribution_NPcharge_states = 32;
    TFrame* frame = app.Frame();
    QCheckBox* box = frame->statusCheckBox();
    EXPECT_FALSE(box->isChecked());

    QTest::mouseClick(box, Qt::LeftButton);   // posted to the main window: handled once the click is over
    QCoreApplication::processEvents();
    EXPECT_EQ(o.option.Display_ChargeState, 1);
    EXPECT_EQ(o.CurrentDistributionPoints, 32);
    EXPECT_EQ(frame->chargeGadget()->text().left(4), QStringLiteral("Z-Q="));
    EXPECT_NE(frame->degraderGadget()->text().indexOf(QStringLiteral("NP=32")), -1);

    QTest::mouseClick(box, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(o.option.Display_ChargeState, 0);
    EXPECT_EQ(o.CurrentDistributionPoints, 64);
    EXPECT_EQ(frame->chargeGadget()->text(), QStringLiteral("No charge states"));

    // The box follows the option when the window is laid out or the state is brought up to date.
    o.option.Display_ChargeState = 1;
    app.window()->EvSize();
    EXPECT_TRUE(box->isChecked());
    o.option.Display_ChargeState = 0;
    app.window()->SynchroniseState();
    EXPECT_FALSE(box->isChecked());

    // A box that already agrees with the option changes nothing, not even the point count.
    o.option.Display_ChargeState = 1;
    box->setChecked(true);
    o.values.Distribution_NPcharge_states = 16;
    EXPECT_TRUE(SendCommand(app.window(), TMainWindow::kCmChargeStateBox));
    EXPECT_EQ(o.CurrentDistributionPoints, 64);
}
