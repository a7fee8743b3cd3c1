// The input-rays file dialog as the user meets it: a file chosen in the real open dialog and its count,
// what OK, Cancel and Clear leave of the program's choice, files that do not open or hold no ray, and the
// registered dialog on a session.
#include "dialogs/montecarlo/ui/TMC_OutsideFileDlg.h"

#include "app/dialog_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

constexpr const char* kFiveRays =
    "! ions emitted from the target\n"
    "; Z N q X dX Xp dXp Y dY Yp dYp E dE t dt\n"
    "! three comment lines\n"
    "26 30 26 0 0 0 0 0 0 0 0 400\n"
    "26 30 25 1.5 0.1 -2 0.5 0.25 0 3 0 401 2 15 0.5\n"
    "27,31,27,0,0,0,0,0,0,0,0,402\n"
    "28 32 28 0 0 0 0 0 0 0 0 403\n"
    "50 74 48 0 0 0 0 0 0 0 0 404 0 0 0\n";

struct OutsideFileTest : ::testing::Test {
    test::TempDir dir;
    std::filesystem::path files = dir / "files";
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    std::string file;
    int count = 0;

    OutsideFileTest()
    {
        test::WriteFile(files / "five.inrays", kFiveRays);
        test::WriteFile(files / "comments.inrays", "! only\n; comments\n");
    }
    static std::string text(const QWidget& dlg, int id) { return CellText(&dlg, id); }
    static void click(TMC_OutsideFileDlg& dlg, int id)
    {
        QTest::mouseClick(dlg.control<QPushButton>(id), Qt::LeftButton);
    }
    // Clicks Open and chooses path in the program's open dialog.
    static void openThroughDialog(TMC_OutsideFileDlg& dlg, const std::filesystem::path& path)
    {
        test::WhenModalShows([path](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(chooser, nullptr);
            chooser->selectFile(QString::fromStdString(path.string()));
            static_cast<QDialog*>(chooser)->accept();
        });
        click(dlg, TMC_OutsideFileDlg::kOpen);
    }
};

} // namespace

TEST_F(OutsideFileTest, OpenShowsTheCountAndOkStoresIt)
{
    TMC_OutsideFileDlg dlg(nullptr, file, count, files);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Input ions rays from file emitted from target");
    EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kFileName), "--- absent ---");
    EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kRows), "");
    EXPECT_FALSE(dlg.control<QPushButton>(TMC_OutsideFileDlg::kView)->isEnabled());
    EXPECT_FALSE(dlg.control<QPushButton>(TMC_OutsideFileDlg::kClear)->isEnabled());

    openThroughDialog(dlg, files / "five.inrays");
    EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kFileName), "five.inrays");
    EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kRows), "5");
    EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kComments), "3");
    EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kTotal), "8");
    EXPECT_TRUE(dlg.control<QPushButton>(TMC_OutsideFileDlg::kView)->isEnabled());
    test::Screenshot(dlg, "input-rays-file-dialog");
    EXPECT_TRUE(file.empty());   // nothing stored before OK
    dlg.accept();
    EXPECT_EQ(std::filesystem::path(file).filename(), "five.inrays");
    EXPECT_EQ(count, 5);
}

// A file with lines that are no rays is still chosen for its rays, and the user is told which line is
// skipped and why.
TEST_F(OutsideFileTest, OpenTellsTheLinesThatAreNoRays)
{
    test::WriteFile(files / "some.inrays", "26 30 26 0 0 0 0 0 0 0 0 400\n26 30 26 0 0 0 0 0 0 0 0 -1\n"
                                           "26 30 26 1e999 0 0 0 0 0 0 0 400\n");
    TMC_OutsideFileDlg dlg(nullptr, file, count, files);
    dlg.show();
    openThroughDialog(dlg, files / "some.inrays");
    EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kRows), "1");
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, (files / "some.inrays").string());
    EXPECT_EQ(hooks.messages[0].text, "2 lines are no ray and skipped. The first:\n"
                                      "line 2, E = -1: the energy must be above 0 MeV/u.");
    dlg.accept();
    EXPECT_EQ(count, 1);
}

TEST_F(OutsideFileTest, CancelAndClear)
{
    file = "five.inrays";   // relative: under the files folder
    count = 5;
    {
        TMC_OutsideFileDlg dlg(nullptr, file, count, files);
        dlg.show();
        EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kFileName), "five.inrays");
        EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kRows), "5");
        EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kComments), "");   // not counted yet
        openThroughDialog(dlg, files / "comments.inrays");          // no ray in it: not chosen
        EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kFileName), "--- absent ---");
        dlg.reject();
        EXPECT_EQ(file, "five.inrays");
        EXPECT_EQ(count, 5);
    }
    {
        TMC_OutsideFileDlg dlg(nullptr, file, count, files);
        dlg.show();
        click(dlg, TMC_OutsideFileDlg::kClear);
        EXPECT_EQ(text(dlg, TMC_OutsideFileDlg::kFileName), "--- absent ---");
        EXPECT_FALSE(dlg.control<QPushButton>(TMC_OutsideFileDlg::kClear)->isEnabled());
        dlg.accept();
        EXPECT_EQ(file, "");
        EXPECT_EQ(count, 0);
    }
    // Cancel forgets a file that no longer opens.
    file = "gone.inrays";
    count = 4;
    TMC_OutsideFileDlg dlg(nullptr, file, count, files);
    dlg.show();
    dlg.reject();
    EXPECT_EQ(file, "");
    EXPECT_EQ(count, 0);
}

TEST_F(OutsideFileTest, FilesThatDoNotCount)
{
    // The model behind the dialog: a file that does not open keeps the previous name and gives count 0.
    InputRaysFileModel model(InputRaysChoice{"five.inrays", 5}, files);
    model.Open((files / "missing.inrays").string());
    EXPECT_FALSE(model.HasFile());
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.Accepted(), InputRaysChoice{});
    EXPECT_EQ(model.OpenDialogData().fileName, "five.inrays");
    EXPECT_EQ(std::filesystem::path(model.OpenDialogData().initialDir), files);
    EXPECT_EQ(model.OpenDialogData().defaultExt, "inrays");

    model.Open("five.inrays");   // relative names are taken under the files folder
    EXPECT_EQ(model.Accepted(), (InputRaysChoice{"five.inrays", 5}));
    EXPECT_EQ(model.Statistics(), (InputRayStatistics{3, 5, 8, 0, {}}));
}

TEST_F(OutsideFileTest, HelpAsksForTheDocumentationPage)
{
    TMC_OutsideFileDlg dlg(nullptr, file, count, files);
    dlg.show();
    click(dlg, TMC_OutsideFileDlg::kHelp);
    // This build publishes no documentation address: the user is told so instead of opening a page.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("input-rays files"), std::string::npos);
    EXPECT_TRUE(hooks.openedDocuments.empty());
    dlg.reject();
}

TEST_F(OutsideFileTest, RegisteredDialogEditsTheSessionsChoice)
{
    ScopedSession state;
    Session& s = state.state();
    s.options.paths.userFolder = dir.path().string();
    s.options.paths.mcInputRaysFile = "five.inrays";
    s.monteCarloInputRays = 5;
    s.options.paths.mcIsotopeListFile = "chosen.listiso";
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    ASSERT_TRUE(registry.IsRegistered(TMC_OutsideFileDlg::kResource));

    test::WhenModalShows([](QWidget* modal) {
        auto* dlg = qobject_cast<TMC_OutsideFileDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(CellText(dlg, TMC_OutsideFileDlg::kRows), "5");
        dlg->reject();
    });
    EXPECT_EQ(registry.Open(TMC_OutsideFileDlg::kResource, {nullptr, s, 0}), IDCANCEL);
    EXPECT_EQ(s.options.paths.mcInputRaysFile, "five.inrays");
    EXPECT_EQ(s.monteCarloInputRays, 5);
    EXPECT_EQ(s.options.paths.mcIsotopeListFile, "chosen.listiso");   // not this dialog's to clear

    test::WhenModalShows([](QWidget* modal) {
        auto* dlg = qobject_cast<TMC_OutsideFileDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        QTest::mouseClick(dlg->control<QPushButton>(TMC_OutsideFileDlg::kClear), Qt::LeftButton);
        dlg->accept();
    });
    EXPECT_EQ(registry.Open(TMC_OutsideFileDlg::kResource, {nullptr, s, 0}), IDOK);
    EXPECT_EQ(s.options.paths.mcInputRaysFile, "");
    EXPECT_EQ(s.monteCarloInputRays, 0);
}
