// The isotope-list dialog as the user meets it: a list opened through the real file dialog shows its name
// and count, Cancel reads the former list again, Save writes the calculated fragments, and the registered
// dialog edits the session's list file.
#include "dialogs/montecarlo/ui/TMC_ListFileDlg.h"

#include "app/dialog_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"
#include "views/ui/TListWin.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// The members are built in the order they stand, and that order is needed: hooks must exist before
// hooked installs it, dir before files, and session before store and work, which are both made
// from its state.
struct ListDialogTest : ::testing::Test {
    ScopedSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    test::TempDir dir;
    std::filesystem::path files = dir / "files";
    // Handed to the dialog by every test that builds one itself. It starts empty, which the dialog
    // shows as absent, and the tests read it after accept or reject to see which name was kept.
    std::string file;
    CalculatedFragmentStore& store = CalculatedFragments(session.state().calculation);
    // The last two arguments are Z and N, as the fragments 14 28 and 14 29 of the save test show,
    // so this one starts as Z 1, N 0.
    Ccalc work{session.state().lineSetup, 0, 1, 0};

    ListDialogTest()
    {
        session.state().options.option.blockChargeOffsets.assign(1, 0);
        // Two rows under a comment line, with the charge written as 50+. The comment does not
        // count: the dialog shows 2 for this file.
        test::WriteFile(files / "two.listiso", "; Z N R Q\n50\t82\tR0\t50+\n14\t28\tR0\t14+\n");
        // Three good rows and one that cannot be read. The expected count of 3 shows that the bad
        // line is left out without spoiling the rest.
        test::WriteFile(files / "three.listiso", "20 28 R0 20\n20 27 R0 20\n19 28 R0 19\nbad\n");
    }
    static std::string text(const QWidget& dlg, int id) { return CellText(&dlg, id); }
    static void click(TMC_ListFileDlg& dlg, int id) { QTest::mouseClick(dlg.control<QPushButton>(id), Qt::LeftButton); }
    // The report windows the readings opened, closed again.
    static int closeReports()
    {
        int n = 0;
        // topLevelWidgets returns a list of its own, so closing windows inside the loop does not
        // disturb the walk. Hidden reports are passed over, which keeps one closed earlier from
        // being counted twice.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<TListWin*>(w); list && list->isVisible()) {
                list->close();
                ++n;
            }
        QApplication::processEvents();
        return n;
    }
};

} // namespace

TEST_F(ListDialogTest, OpenShowsNameAndCountAndOkKeepsTheFile)
{
    // With file empty and nothing in the store, both View and Save have nothing to work on and
    // start disabled.
    TMC_ListFileDlg dlg(nullptr, file, store, work, files);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "List of isotopes from file to produce inside target");
    EXPECT_EQ(text(dlg, TMC_ListFileDlg::kFileName), "--- absent ---");
    EXPECT_FALSE(dlg.control<QPushButton>(TMC_ListFileDlg::kView)->isEnabled());
    EXPECT_FALSE(dlg.control<QPushButton>(TMC_ListFileDlg::kSave)->isEnabled());   // nothing calculated

    // The choice must be set up before the click, because the click opens the file dialog and
    // comes back after it has closed.
    test::WhenFileDialogChooses(files / "three.listiso");
    click(dlg, TMC_ListFileDlg::kOpen);
    EXPECT_EQ(text(dlg, TMC_ListFileDlg::kFileName), "three.listiso");
    EXPECT_EQ(text(dlg, TMC_ListFileDlg::kRows), "3");
    EXPECT_TRUE(dlg.control<QPushButton>(TMC_ListFileDlg::kClear)->isEnabled());
    EXPECT_EQ(closeReports(), 1);   // the reading's report

    const QImage shot = test::Screenshot(dlg, "isotope-list-dialog");
    // The pixel at (1, 1) serves as the background colour. More than 500 pixels that differ from
    // it show that the controls were really painted.
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height()), shot.pixelColor(1, 1)), 500);

    dlg.accept();
    EXPECT_EQ(file, "three.listiso");   // kept relative to the files folder
    // SecondTop is the index of the last entry, not a count: 2 means three isotopes, and an empty
    // list gives -1.
    EXPECT_EQ(store.SecondTop(), 2);
}

TEST_F(ListDialogTest, CancelReadsTheFormerListAgain)
{
    file = "two.listiso";
    // The list is read before the dialog is built, as the program would have it: the name in file
    // and the isotopes in store must agree for the opening count of 2 to be right.
    ASSERT_EQ(ReadIsotopeList(store, work, files / file, hooks).good, 2);
    TMC_ListFileDlg dlg(nullptr, file, store, work, files);
    dlg.show();
    EXPECT_EQ(text(dlg, TMC_ListFileDlg::kFileName), "two.listiso");
    EXPECT_EQ(text(dlg, TMC_ListFileDlg::kRows), "2");

    test::WhenFileDialogChooses(files / "three.listiso");
    click(dlg, TMC_ListFileDlg::kOpen);
    EXPECT_EQ(text(dlg, TMC_ListFileDlg::kRows), "3");
    click(dlg, TMC_ListFileDlg::kClear);   // the dialog forgets the file, the list stays
    EXPECT_EQ(text(dlg, TMC_ListFileDlg::kFileName), "--- absent ---");
    EXPECT_EQ(store.SecondTop(), 2);

    // Reading again replaces the list and does not add to it. The three rows opened meanwhile are
    // gone, so the top index is 1; had two rows been added to three it would be 4.
    dlg.reject();
    EXPECT_EQ(file, "two.listiso");
    ASSERT_EQ(store.SecondTop(), 1);
    EXPECT_EQ(store.secondFragments[0]->GetZ(), 50);
    closeReports();

    // A former file that is gone: the list stays empty and the file is forgotten.
    std::filesystem::remove(files / "two.listiso");
    TMC_ListFileDlg again(nullptr, file, store, work, files);
    again.show();
    again.reject();
    EXPECT_EQ(file, "");
    EXPECT_EQ(store.SecondTop(), -1);
}

TEST_F(ListDialogTest, SaveWritesTheCalculatedFragmentsAndListsThem)
{
    // These go into fragments, the calculated ones, which are what Save writes and what enables
    // its button. The lists read from a file are looked up in secondFragments instead.
    for (int n : {28, 29}) {
        auto f = std::make_unique<Ccalc>(session.state().lineSetup, 0, 14, n);
        f->SetAllChargeStates(13);
        store.fragments.push_back(std::move(f));
    }
    TMC_ListFileDlg dlg(nullptr, file, store, work, files);
    dlg.show();
    ASSERT_TRUE(dlg.control<QPushButton>(TMC_ListFileDlg::kSave)->isEnabled());
    test::WhenFileDialogChooses(files / "saved.listiso");
    click(dlg, TMC_ListFileDlg::kSave);
    // The heading begins with a semicolon, so it counts as a comment when the file is listed, and
    // the dialog then shows 2 rows for the two fragments.
    EXPECT_EQ(test::ReadFile(files / "saved.listiso"), "; Z\tN\tReaction\tQ1\tQ2.. \n14\t28\tR0\t13+\n14\t29\tR0\t13+\n");
    EXPECT_EQ(text(dlg, TMC_ListFileDlg::kFileName), "saved.listiso");
    EXPECT_EQ(text(dlg, TMC_ListFileDlg::kRows), "2");

    dlg.reject();
}

TEST_F(ListDialogTest, RegisteredDialogEditsTheSessionsListFile)
{
    Session& s = session.state();
    // The registered dialog gets no folder from the test. It works under the user folder, whose
    // files subfolder is the one this fixture filled, so the stored name comes out relative.
    s.options.paths.userFolder = dir.path().string();
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    ASSERT_TRUE(registry.IsRegistered(TMC_ListFileDlg::kResource));
    // Open does not return until the dialog has closed, so everything done inside it has to be
    // arranged beforehand, including the file dialog nested in it.
    test::WhenModalShows([this](QWidget* modal) {
        auto* dlg = qobject_cast<TMC_ListFileDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        test::WhenFileDialogChooses(files / "two.listiso");
        QTest::mouseClick(dlg->control<QPushButton>(TMC_ListFileDlg::kOpen), Qt::LeftButton);
        dlg->accept();
    });
    EXPECT_EQ(registry.Open(TMC_ListFileDlg::kResource, {nullptr, s, 0}), IDOK);
    EXPECT_EQ(s.options.paths.mcIsotopeListFile, "two.listiso");
    EXPECT_EQ(CalculatedFragments(s.calculation).SecondTop(), 1);
    closeReports();
}
