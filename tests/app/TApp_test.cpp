#include "app/TApp.h"

#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "base/installed.h"
#include "options/s_paths.h"
#include "platform/DBF.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/printing.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "beamline/BeamLine.h"
#include "session/Session.h"
#include "session/program_start.h"
#include "views/web_addresses.h"
#include "support/built_help.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPrinter>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace zefo;
namespace fs = std::filesystem;

namespace {

using test::AppFixture;
using test::ScriptedApp;

// Every file below folder, relative to it.
std::vector<std::string> filesBelow(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder).string());
    return files;
}

} // namespace

TEST(TApp, TheStartBuildsTheStateAndTheFrameBeforeTheMainWindowIsSetUp)
{
    AppFixture f;
    f.installData();
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitMainWindow());
    // Before the main window's set-up: the program-wide state at stage 1 with the default line of 13 blocks,
    // the table records prepared, the frame made around the main window but not shown.
    EXPECT_EQ(&Global(), &f.session);
    const s_paths& paths = f.session.options.paths;
    EXPECT_EQ(paths.userFolder, f.programFolder());
    EXPECT_TRUE(fs::exists(f.program / "zefopp.ini"));
    ASSERT_TRUE(f.session.nuclear.isotopeTable && f.session.nuclear.isomerTable);
    EXPECT_EQ(f.session.nuclear.isotopeTable->path, f.programFolder() + "bin/zefo2016.dbf");
    EXPECT_EQ(f.session.nuclear.isomerTable->path, f.programFolder() + "bin/isomer.dbf");
    EXPECT_EQ(f.session.nuclear.SetupStage, 1);
    ASSERT_TRUE(f.session.lineSetup.line);
    EXPECT_EQ(f.session.lineSetup.line->CountBlocks(), 13);
    TFrame* frame = app.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Z E F O ++"));
    EXPECT_EQ(frame->centralWidget(), app.MainWindow());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(app.MainWindow()->isSetUp());
}

TEST(TApp, TheInstanceSetsUpTheMainWindowThenShowsTheFrame)
{
    AppFixture f;
    f.installData();
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    TFrame* frame = app.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(f.exits.empty());
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(app.MainWindow()->isSetUp());
    EXPECT_EQ(f.session.nuclear.SetupStage, 9);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral(" Z E F O ++   [Noname][*]"));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(MainCommandWindow(), app.MainWindow());
    EXPECT_TRUE(f.hooks.messages.empty());
}

TEST(TApp, WithoutAUserFolderTheStartEndsWithMinus101AndWritesNothing)
{
    AppFixture f;
    const std::string settings = "[Version]\r\nWorkInROOT=0\r\n";
    test::WriteFile(f.program / "zefopp.ini", settings);
    std::size_t messagesAtExit = 0;
    SetExitFunction([&](int code) {
        f.exits.push_back(code);
        messagesAtExit = f.hooks.messages.size();
    });
    {
        ScriptedApp app(f);
        app.userFolderPlaces = [] { return UserFolderPlaces{}; };
        EXPECT_FALSE(app.InitMainWindow());
        EXPECT_EQ(f.exits, std::vector<int>{-101});
        EXPECT_EQ(messagesAtExit, 1u);   // the message comes first
        ASSERT_EQ(f.hooks.messages.size(), 1u);
        EXPECT_EQ(f.hooks.messages[0].caption, "Error!");
        EXPECT_EQ(f.hooks.messages[0].text,
                  "It is impossible to create\n\r%profile%\\ZEFO directory!\n\rContact to ZEFO++'s authors");
        EXPECT_EQ(f.hooks.messages[0].style, MB_ICONSTOP);
        ASSERT_NE(app.MainWindow(), nullptr);   // made, never shown
        EXPECT_FALSE(app.MainWindow()->isVisible());
        EXPECT_EQ(app.Frame(), nullptr);
    }
    EXPECT_EQ(filesBelow(f.program), std::vector<std::string>{"zefopp.ini"});
    EXPECT_EQ(test::ReadFile(f.program / "zefopp.ini"), settings);
    EXPECT_TRUE(filesBelow(f.documents).empty());
}

// An installed program whose user cannot have a folder of his own (the documents folder's "ZEFO" blocked
// by a file, the data folder below a file): the program starts all the same in a temporary folder, says in
// one line on the status bar where it could not write, and leaves what was in the way alone. A run that
// left nothing of the user's there takes the folder away at its end.
TEST(TApp, AUserFolderThatCannotBeMadeIsNamedInOneLineAndTheProgramStarts)
{
    AppFixture f;
    f.installData();
    f.session.options.paths.programFolderInstalled = true;
    test::WriteFile(f.documents / "ZEFO", "the user's file");
    test::WriteFile(f.root / "data", "another file");
    const fs::path temporary = f.root / "tmp";
    fs::create_directories(temporary);
    auto app = std::make_unique<ScriptedApp>(f);
    app->userFolderPlaces = [&] {
        return UserFolderPlaces{f.documents.string(), (f.root / "data").string(), temporary.string()};
    };
    ASSERT_TRUE(app->InitInstance());
    const s_paths& paths = f.session.options.paths;
    EXPECT_EQ(paths.userFolder.rfind(temporary.string() + "/zefo-", 0), 0u) << paths.userFolder;
    const std::string shown = app->Frame()->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(shown, paths.userFolderNotice);
    EXPECT_NE(shown.find((f.documents / "ZEFO").string() + "/"), std::string::npos) << shown;
    EXPECT_NE(shown.find(paths.userFolder), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_TRUE(f.hooks.messages.empty());
    EXPECT_EQ(test::ReadFile(f.documents / "ZEFO"), "the user's file");
    // Nothing beside the installed program's data.
    EXPECT_FALSE(fs::exists(f.program / "zefopp.ini"));

    const fs::path runFolder = paths.userFolder;
    ASSERT_TRUE(fs::is_directory(runFolder));
    app.reset();
    EXPECT_FALSE(fs::exists(runFolder));
    EXPECT_TRUE(fs::is_directory(temporary));
}

// The web addresses come from the user's settings file at start: an https address there opens, one of
// another scheme is not taken, and an address that is not there is said to be missing.
TEST(TApp, TheWebAddressesAreTheUserSettingsFiles)
{
    AppFixture f;
    f.installData();
    test::WriteFile(f.program / "zefopp.ini",
                    "[WebAddresses]\r\nDocumentation=https://docs.test/zefo/\r\nMail=someone@lab.test\r\n"
                    "SecondSite=http://plain.test/\r\n");
    {
        ScriptedApp app(f);
        ASSERT_TRUE(app.InitMainWindow());
        const WebAddresses& web = ProgramWebAddresses();
        EXPECT_EQ(web.documentationBase, "https://docs.test/zefo/");
        EXPECT_EQ(web.versionBases[0], "https://docs.test/zefo/");
        EXPECT_EQ(web.mailAddress, "someone@lab.test");
        EXPECT_EQ(web.secondSite, "");
        EXPECT_EQ(web.settingsFile, f.programFolder() + "zefopp.ini");
        EXPECT_NE(NoWebAddressText("the partner site").find("[WebAddresses] of " + f.programFolder() + "zefopp.ini"),
                  std::string::npos);
    }
    // The next start without them has none again.
    {
        AppFixture g;
        ScriptedApp app(g);
        ASSERT_TRUE(app.InitMainWindow());
        EXPECT_EQ(ProgramWebAddresses().documentationBase, "");
        EXPECT_EQ(ProgramWebAddresses().mailAddress, "");
    }
}

TEST(TApp, TheEndClosesTheTablesEmptiesThePathsAndUninstallsTheSession)
{
    AppFixture f;
    fs::create_directories(f.program / "bin");
    fs::copy_file(test::SourceDataDir() / "zefo2016.dbf", f.program / "bin" / "zefo2016.dbf");
    {
        ScriptedApp app(f);
        ASSERT_TRUE(app.InitMainWindow());
        ASSERT_EQ(d_open(*f.session.nuclear.isotopeTable), kDbfOk);
    }
    EXPECT_EQ(f.session.nuclear.isotopeTable->open, 0);
    EXPECT_TRUE(f.session.options.paths.userFolder.empty());
    EXPECT_FALSE(Installed<Session>::present());
}

TEST(TApp, ClosingAsksTheMainWindowAndSaysGoodbye)
{
    AppFixture f;
    f.installData();
    // The settings file read at start switches the sounds on.
    test::WriteFile(f.program / "zefopp.ini", "[Version]\r\nWorkInROOT=1\r\n[Display]\r\nsound=1\r\n");
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(f.hooks.sounds.size(), 1u);   // the welcome at start
    EXPECT_EQ(f.hooks.sounds[0].path, f.programFolder() + "bin/welcome.wav");
    f.hooks.sounds.clear();

    app.window()->answer = IDCANCEL;   // the user keeps the unsaved document
    EXPECT_FALSE(app.Frame()->close());
    EXPECT_TRUE(app.Frame()->isVisible());
    EXPECT_TRUE(f.hooks.sounds.empty());

    app.window()->answer = IDNO;
    EXPECT_TRUE(app.Frame()->close());
    ASSERT_EQ(f.hooks.sounds.size(), 1u);
    EXPECT_EQ(f.hooks.sounds[0].path, f.programFolder() + "bin/later.wav");
    EXPECT_TRUE(f.hooks.sounds[0].wait);

    f.session.options.option.Display_sound = 0;
    EXPECT_TRUE(app.CanClose());
    EXPECT_EQ(f.hooks.sounds.size(), 1u);
}

TEST(TApp, HelpOpensTheInstalledPageOrSaysItIsMissing)
{
    AppFixture f;
    f.installData();
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    QWidget* window = app.MainWindow();

    QTest::keyClick(window, Qt::Key_F1);
    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_EQ(f.hooks.messages[0].text, "The help page\n" + f.programFolder() + "help/index.html\nis not installed.");
    EXPECT_TRUE(f.hooks.openedDocuments.empty());
    EXPECT_FALSE(app.HelpUsed());

    test::InstallBuiltHelp(f.program);
    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_EQ(f.hooks.openedDocuments, std::vector<std::string>{f.programFolder() + "help/index.html"});
    EXPECT_TRUE(app.HelpUsed());
    // The Help menu's commands reach the application through the main window; help on help is the
    // guide's section on its help.
    EXPECT_TRUE(SendCommand(window, TApp::kCmHelpOnHelp));
    EXPECT_TRUE(SendCommand(window, TApp::kCmHelpContents));
    const std::string guide = f.programFolder() + "help/index.html";
    EXPECT_EQ(f.hooks.openedDocuments, (std::vector<std::string>{guide, guide + "#help", guide}));
    for (const std::string& opened : f.hooks.openedDocuments)
        EXPECT_TRUE(test::HelpAddressResolves(opened));
    EXPECT_EQ(f.hooks.messages.size(), 1u);
}

// The build makes the help beside the program: the user guide as help/index.html, the other documents as
// their own pages, linked to each other, with the screenshots beside them. Installed in a program folder,
// Help > Contents opens the guide instead of saying that no page is installed.
TEST(TApp, TheBuiltHelpIsTheUserGuideAndHelpContentsOpensIt)
{
    const fs::path help = fs::path(ZEFO_EXECUTABLE).parent_path() / "help";
    const fs::path built = help / "index.html";
    ASSERT_TRUE(fs::is_regular_file(built)) << built;
    const std::string page = test::ReadFile(built);
    EXPECT_NE(page.find("<title>ZEFO++ user guide</title>"), std::string::npos);
    EXPECT_NE(page.find("<h2 id=\"starting-the-program\">Starting the program</h2>"), std::string::npos);
    EXPECT_NE(page.find("<pre>"), std::string::npos);                  // the commands
    EXPECT_NE(page.find("<table>"), std::string::npos);                // the settings file's sections
    EXPECT_EQ(page.find("```"), std::string::npos);                    // no Markdown left over
    EXPECT_EQ(page.find("## "), std::string::npos);
    EXPECT_EQ(page.find("]("), std::string::npos);
    // Links to the other documents go to their pages, anchors kept; pictures to help/images.
    EXPECT_NE(page.find("<a href=\"building.html#installing-and-packaging\">"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"physics.html\">"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"readme.html\">"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"images/main-window-sample.png\""), std::string::npos);
    for (const char* other : {"readme.html", "physics.html", "performance.html", "building.html", "fuzzing.html",
                              "architecture.html", "changelog.html", "images/main-window-sample.png"})
        EXPECT_TRUE(fs::is_regular_file(help / other)) << other;
    // A link into the source tree, which is not installed, keeps its text without the link.
    const std::string architecture = test::ReadFile(help / "architecture.html");
    EXPECT_EQ(architecture.find("href=\"../tools/README.md"), std::string::npos);
    EXPECT_NE(architecture.find("<td><code>zefo_nucdata</code></td>"), std::string::npos);

    AppFixture f;
    f.installData();
    fs::create_directories(f.program / "help");
    fs::copy_file(built, f.program / "help" / "index.html");
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    app.Frame()->mainMenu()->updateAll();
    QAction* contents = app.Frame()->mainMenu()->action(TApp::kCmHelpContents);
    ASSERT_NE(contents, nullptr);
    contents->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.hooks.openedDocuments, std::vector<std::string>{f.programFolder() + "help/index.html"});
    EXPECT_TRUE(f.hooks.messages.empty());
    EXPECT_TRUE(app.HelpUsed());
}

TEST(TApp, ContextHelpShowsTheChosenCommandsPageInsteadOfRunningIt)
{
    AppFixture f;
    f.installData();
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitInstance());
    QWidget* window = app.MainWindow();
    test::InstallBuiltHelp(f.program);
    // "One nucleus" of the Calculations menu: the guide's section on that menu.
    const std::string page = f.programFolder() + "help/index.html#tuning-and-calculating-rates";
    ASSERT_TRUE(test::HelpAddressResolves(page));
    test::RecordingTarget target;

    // Shift+F1 arms it with the question-mark cursor; ESC leaves it without help.
    QTest::keyClick(window, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(app.ContextHelpMode());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(app.ContextHelpMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(f.hooks.openedDocuments.empty());
    EXPECT_TRUE(f.hooks.messages.empty());

    // Armed, a menu item shows its command's page and does not run.
    QMenu menu;
    QAction* item = MakeCommandAction(&target, QStringLiteral("One nucleus"), 18869, &menu);
    menu.addAction(item);
    QTest::keyClick(window, Qt::Key_F1, Qt::ShiftModifier);
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(item).center());
    EXPECT_TRUE(target.log.empty());
    EXPECT_EQ(f.hooks.openedDocuments, std::vector<std::string>{page});
    EXPECT_FALSE(app.ContextHelpMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(menu.isVisible());

    // F1 on an open menu: the highlighted command's page.
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(item);
    QTest::keyClick(&menu, Qt::Key_F1);
    EXPECT_TRUE(target.log.empty());
    EXPECT_EQ(f.hooks.openedDocuments, (std::vector<std::string>{page, page}));
    EXPECT_FALSE(menu.isVisible());

    // A tool button: armed it shows help (here: the help is not installed), then it runs its command again.
    fs::remove_all(f.program / "help");
    QToolButton button;
    button.setDefaultAction(MakeCommandAction(&target, QStringLiteral("Area"), 18870, &button));
    button.show();
    QTest::keyClick(window, Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(target.log.empty());
    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_EQ(f.hooks.messages[0].text, "The help page\n" + f.programFolder() + "help/index.html\nis not installed.");
    EXPECT_FALSE(button.isDown());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(target.log, std::vector<int>{18870});
}

TEST(TApp, ARecentFileOpensUnlessTheSaveQuestionIsCancelled)
{
    AppFixture f;
    ScriptedApp app(f);
    ASSERT_TRUE(app.InitMainWindow());
    app.recentFile = "/runs/beam.zpp";
    EXPECT_EQ(app.EvRecentFile(1), 0);
    EXPECT_EQ(app.window()->opened, std::vector<std::string>{"/runs/beam.zpp"});
    app.window()->answer = IDCANCEL;
    EXPECT_EQ(app.EvRecentFile(1), 0);
    app.window()->answer = IDNO;
    EXPECT_EQ(app.EvRecentFile(2), 0);   // an item without a file
    EXPECT_EQ(app.window()->opened.size(), 1u);
}

TEST(TApp, PrinterOrientationTakesOnlyPortraitOrLandscape)
{
    AppFixture f;
    ScriptedApp app(f);
    QPrinter& printer = ApplicationPrinter();
    struct Row { int orientation; QPageLayout::Orientation expected; } rows[] = {
        {1, QPageLayout::Portrait}, {3, QPageLayout::Portrait}, {2, QPageLayout::Landscape},
        {0, QPageLayout::Landscape}, {-1, QPageLayout::Landscape},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.orientation);
        app.SetPrinterOrientation(row.orientation);
        EXPECT_EQ(printer.pageLayout().orientation(), row.expected);
    }
}
