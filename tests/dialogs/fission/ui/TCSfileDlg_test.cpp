// The user cross-section file dialog as the user meets it: offscreen, driven by control ids, with the real
// file dialogs and comments dialog answered as they show, scripted boxes, a temporary user folder and a
// main window that writes down its commands.
#include "dialogs/fission/ui/TCSfileDlg.h"

#include "nucleus_dialog_fixture.h"
#include "views/ui/TCommentsDlg.h"
#include "nucdata/CSfile.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <filesystem>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::csfilecell;
using test::NucleusDialogTest;

namespace {

struct CsFileDialogTest : NucleusDialogTest {
    CsFileDialogTest()
    {
        folder = user / "CrossSections";
        std::filesystem::create_directories(folder);
        state().options.paths.folderCrossSections = folder.string();
        state().options.option.Mechanism_Reaction = 0;
        file.AppendOverwrite = 1;
        file.AttachedInside = 0;
        file.ShowCSinPlot = 1;
        file.Chi2 = 1;
    }
    std::unique_ptr<TCSfileDlg> open()
    {
        auto dialog = std::make_unique<TCSfileDlg>(nullptr, state().options, file, services);
        dialog->show();
        return dialog;
    }
    // The next file dialog chooses path; with comment, the comments dialog after it gets that text and OK.
    static void chooseFile(const std::filesystem::path& path, const char* comment = nullptr)
    {
        test::WhenModalShows([path, comment](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (comment)
                test::WhenModalShows([comment](QWidget* next) {
                    auto* comments = qobject_cast<TCommentsDlg*>(next);
                    ASSERT_NE(comments, nullptr);
                    EXPECT_EQ(comments->resourceId(), TCommentsDlg::kMultiLine);
                    comments->control<QPlainTextEdit>(TCommentsDlg::kText)->setPlainText(QString::fromLatin1(comment));
                    comments->accept();
                });
            dialog->selectFile(QString::fromStdString(path.string()));
            static_cast<QDialog*>(dialog)->accept();
        });
    }
    // Radio buttons and check boxes take a click on their box, at their left.
    static void tick(TCSfileDlg& d, int id)
    {
        QWidget* w = d.control(id);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
    static bool enabled(TCSfileDlg& d, int id) { return d.control(id)->isEnabled(); }

    test::TempDir user;
    std::filesystem::path folder;
    CSfile file;
    TCSfileDlg::Services services;
};

} // namespace

TEST_F(CsFileDialogTest, BrowseLoadAndSaveAsThroughTheDialogs)
{
    test::WriteFile(folder / "mine.cs", "!c\n6 6 12.5 R0\n6 7 -1 R0\n0 5 3 R1");
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Cross section file");
    EXPECT_EQ(CellText(dialog.get(), kFileName), "--no file --");
    for (const int id : {kLoad, kView, kSaveAs, kRemoveAll, kPlot, kCopy})
        EXPECT_FALSE(enabled(*dialog, id)) << id;
    EXPECT_TRUE(IsChecked(dialog.get(), kOverwrite));
    EXPECT_TRUE(IsChecked(dialog.get(), kAttached));

    chooseFile(folder / "mine.cs");
    test::click(*dialog, kBrowse);
    EXPECT_EQ(CellText(dialog.get(), kFileName), "mine.cs");
    EXPECT_EQ(file.GetFileName(), "mine.cs");
    EXPECT_TRUE(enabled(*dialog, kLoad));

    test::click(*dialog, kLoad);
    EXPECT_EQ(CellText(dialog.get(), kMechanismCount), "1");
    EXPECT_EQ(CellText(dialog.get(), kTotalCount), "1");
    EXPECT_TRUE(enabled(*dialog, kSaveAs));
    EXPECT_TRUE(enabled(*dialog, kPlot));
    EXPECT_TRUE(hooks.messages.empty());

    chooseFile(folder / "saved.cs", "!c");
    test::click(*dialog, kSaveAs);
    EXPECT_EQ(test::ReadFile(folder / "saved.cs"), "!c\n6 6     12.5 R0");
    EXPECT_EQ(CellText(dialog.get(), kFileName), "saved.cs");

    // Cancel after Load keeps the entries, and the rates and calculations are forgotten all the same.
    main.log.clear();
    test::click(*dialog, IDCANCEL);
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_EQ(file.Count(), 1);
    EXPECT_EQ(main.log, (std::vector<int>{26208, 28877}));
}

TEST_F(CsFileDialogTest, ASaveThatFailsShowsTheBoxAndTheCommentsDialogCanStopIt)
{
    file.AddOrUpdate(Celement(6, 6, 6, 0), 12.5, 0.0, 0);
    auto dialog = open();
    test::WriteFile(folder / "plain", "a file, not a folder");
    chooseFile(folder / "plain" / "x.cs", "!never written");
    test::click(*dialog, kSaveAs);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("error: open file"), std::string::npos);

    // Quit in the comments dialog ends Save As before anything is written.
    hooks.messages.clear();
    test::WhenModalShows([this](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        test::WhenModalShows([](QWidget* next) { static_cast<QDialog*>(next)->reject(); });
        files->selectFile(QString::fromStdString((folder / "quit.cs").string()));
        static_cast<QDialog*>(files)->accept();
    });
    test::click(*dialog, kSaveAs);
    EXPECT_FALSE(std::filesystem::exists(folder / "quit.cs"));
    EXPECT_TRUE(hooks.messages.empty());
    dialog->reject();
}

TEST_F(CsFileDialogTest, SwitchesCopyAndRemoveAll)
{
    using Kind = CalculatedCrossSections::Kind;
    services.calculated = [](int mechanism) {
        CalculatedCrossSections c;
        if (mechanism == 0) {
            c.kind = Kind::Evaporation;
            c.nuclei = {{10, 10, 5.0}, {9, 10, 2.5}};
        }
        return c;
    };
    auto dialog = open();
    EXPECT_TRUE(enabled(*dialog, kCopy));
    tick(*dialog, kAppend);
    tick(*dialog, kInside);
    EXPECT_EQ(file.AppendOverwrite, 0);
    EXPECT_EQ(file.AttachedInside, 1);

    test::click(*dialog, kCopy);
    EXPECT_EQ(CellText(dialog.get(), kMechanismCount), "2");
    EXPECT_TRUE(enabled(*dialog, kRemoveAll));
    test::click(*dialog, kRemoveAll);
    EXPECT_EQ(CellText(dialog.get(), kTotalCount), "0");

    // Cancel puts the switches back; the copy and the removal stay.
    main.log.clear();
    dialog->reject();
    EXPECT_EQ(file.AppendOverwrite, 1);
    EXPECT_EQ(file.AttachedInside, 0);
    EXPECT_EQ(file.Count(), 0);
    EXPECT_EQ(main.log, (std::vector<int>{26208, 28877}));
}

TEST_F(CsFileDialogTest, OkWithoutChangesSendsNothingAndHelpAndPlotGoToTheirServices)
{
    file.AddOrUpdate(Celement(6, 6, 6, 0), 12.5, 0.0, 0);
    int plots = 0, helps = 0;
    services.plot = [&plots](QWidget*) { ++plots; };
    services.help = [&helps] { ++helps; };
    auto dialog = open();
    test::click(*dialog, kPlot);
    test::click(*dialog, TCSfileDlg::kHelp);
    EXPECT_EQ(plots, 1);
    EXPECT_EQ(helps, 1);
    const QImage shot = test::Screenshot(*dialog, "user-cross-section-file-dialog");
    EXPECT_GT(shot.width(), 300);
    main.log.clear();
    test::click(*dialog, IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_TRUE(main.log.empty());
}
