// The error-of-mean calculator as the user meets it: the remembered file read at opening, the cells of a
// good file, of a bad one and of none, the format switch, the open dialog, the plot, the result file
// (proposed name, text byte for byte, a failed write that says why and keeps the old file) and the name
// remembered on Quit.
#include "calculators/ui/TErrorMeanDlg.h"

#include "base/installed.h"
#include "numerics/random_numbers.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/window_flags.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"
#include "transport/CalculationState.h"
#include "views/ui/TListWin.h"

#include <QFileDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace zefo;
namespace fs = std::filesystem;

namespace {

// Runs the error-of-mean dialog on small data files in a private results folder, with means and
// errors that can be worked out by hand. The fixture owns the options, random generator and
// scripted message boxes that the dialog uses. A test writes its files and sets the remembered
// name before open(), because the dialog reads the file while opening. Handlers for modal windows
// are likewise armed before the step that shows them, since that step does not return until the
// window closes. Results are then read from the cells, the options and the files on disk.
constexpr const char* kPoints = "! three points\n1 1\n2 1\n3 1\n";
// The same text serves two formats. In format 0 the second column, 0.1, is Y and the third is dY;
// in format 1 the second is dX and the third, 1, is Y. The mean is 2 in both, but the errors
// differ.
constexpr const char* kPointsWithDX = "1 0.1 1\n2 0.1 1\n3 0.1 1\n";

std::string ReadWhole(const fs::path& path)
{
    // Binary mode keeps line ends untouched for the byte comparison. A file that cannot be opened
    // yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ErrorMeanDialogTest : ::testing::Test {
    Options options;
    ScopedInstall<Options> installed{options};
    CalculationState calculation;
    WindowFlags windows;
    // The fixed seed makes the Monte Carlo draws repeatable, so the tolerance check on them gives
    // the same answer at each run.
    RandomGenerator random{2024};
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    fs::path results;

    ErrorMeanDialogTest()
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Ids are reused, so leftovers are removed before the folder is created.
        results = fs::path(testing::TempDir()) / ("error_mean_ui_" + std::to_string(::getpid()));
        fs::remove_all(results);
        fs::create_directories(results);
        options.paths.folderResults = results.string();
    }
    ~ErrorMeanDialogTest() override
    {
        // Entries cannot be removed from a folder without write permission, which one test takes
        // away for a while.
        fs::permissions(results, fs::perms::owner_all);
        fs::remove_all(results);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // dialog reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(results / name) << text; }
    // A message about the remembered file, and the file dialog that may follow it, appear inside
    // this call.
    std::unique_ptr<TErrorMeanDlg> open()
    {
        auto dialog = std::make_unique<TErrorMeanDlg>(nullptr, options, calculation, windows, random);
        dialog->show();
        return dialog;
    }
    static std::string cell(TErrorMeanDlg& dialog, int id) { return CellText(&dialog, id); }
    static void click(TErrorMeanDlg& dialog, int id)
    {
        QWidget* w = dialog.control(id);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
};

} // namespace

TEST_F(ErrorMeanDialogTest, RememberedFileIsReadAtOpeningInTheChosenFormat)
{
    write("points.txt", kPointsWithDX);
    options.paths.errorOfMeanFile = "points.txt";   // relative to the results folder
    options.calculators.ErrorOfMeanFormat = 0;
    auto dialog = open();
    EXPECT_EQ(dialog->dataFile(), (results / "points.txt").string());
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kFileName), "points.txt");
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kColumns), "3");
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kRows), "3");
    // Format 0 reads the second column as Y: weights 0.1 each, <X> = 2, Sig = sqrt(2/3).
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kMeanCell0), "2.000e+00");
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kSpreadCell0), "8.165e-01");
    // dY = 1 on weights 0.1: sqrt(1 + 0 + 1) / 0.3.
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kMeanCell0 + 2), "4.714e+00");

    click(*dialog, TErrorMeanDlg::kFormat0 + 1);   // X, dX, Y: weights 1, dX 0.1
    // The format reaches the options at the click, without waiting for Quit, and the cells are
    // recalculated at once.
    EXPECT_EQ(options.calculators.ErrorOfMeanFormat, 1);
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kMeanCell0 + 1), "4.714e-01");    // Sig / sqrt(3)
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kMeanCell0 + 2), "5.774e-02");    // sqrt(3 x 0.01) / 3
    const double monteCarlo = dialog->file().results()[kMeanInstrumentalMC];
    // The simulated error must lie within 5% of the analytic 0.057735, so between about 0.0548 and
    // 0.0606.
    EXPECT_NEAR(monteCarlo, 0.057735, 0.05 * 0.057735);
    click(*dialog, TErrorMeanDlg::kMonteCarlo);
    // The button draws again from the advanced generator, so the simulated value changes while the
    // mean, which comes from the data, stays exactly 2.
    EXPECT_NE(dialog->file().results()[kMeanInstrumentalMC], monteCarlo);
    EXPECT_EQ(dialog->file().results()[kMean], 2.0);
    EXPECT_TRUE(hooks.messages.empty());
    dialog->reject();
}

TEST_F(ErrorMeanDialogTest, WithoutAFileTheCellsSayAbsent)
{
    auto dialog = open();
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kFileName), "absent");
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kRows), " ");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kMeanCell0 + i), "--");
        EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kSpreadCell0 + i), "--");
    }
    // Without a file View is disabled too, unlike after a file with a bad format.
    for (const int id : {TErrorMeanDlg::kView, TErrorMeanDlg::kPlot, TErrorMeanDlg::kMonteCarlo, TErrorMeanDlg::kSave})
        EXPECT_FALSE(dialog->control(id)->isEnabled()) << id;
    dialog->reject();
    EXPECT_EQ(options.paths.errorOfMeanFile, "");   // nothing to remember
}

TEST_F(ErrorMeanDialogTest, BadFileShowsItsBoxAndMissingResultsNotTheEarlierOnes)
{
    write("points.txt", kPoints);
    // The file exists but holds no data row, so it takes the bad format path and not the absent
    // file one.
    write("comments.txt", "! only\n! comments\n");
    options.paths.errorOfMeanFile = "points.txt";
    auto dialog = open();
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kMeanCell0), "2.000e+00");

    test::WhenFileDialogChooses(results / "comments.txt");
    click(*dialog, TErrorMeanDlg::kOpen);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Bad format!");
    EXPECT_EQ(hooks.messages[0].caption, (results / "comments.txt").string());
    // The name moves on to the bad file although its results are absent, so the figures of
    // points.txt must not stay beside it.
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kFileName), "comments.txt");
    // Nothing could be computed: the cells say so, and what would use the results is not offered.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kMeanCell0 + i), "--");
        EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kSpreadCell0 + i), "--");
    }
    for (const int id : {TErrorMeanDlg::kPlot, TErrorMeanDlg::kMonteCarlo, TErrorMeanDlg::kSave})
        EXPECT_FALSE(dialog->control(id)->isEnabled()) << id;
    // Viewing needs the file's text and not its results, so the user can look at what was wrong.
    EXPECT_TRUE(dialog->control(TErrorMeanDlg::kView)->isEnabled());
    dialog->reject();
}

TEST_F(ErrorMeanDialogTest, AbsentFileIsSaidThenTheOpenDialogFollows)
{
    options.paths.errorOfMeanFile = "gone.txt";
    bool opened = false;
    test::WhenModalShows([&opened](QWidget* modal) {
        opened = qobject_cast<QFileDialog*>(modal) != nullptr;
        // Rejecting the file dialog ends its modal loop; without this open() would never return.
        static_cast<QDialog*>(modal)->reject();
    });
    auto dialog = open();
    EXPECT_TRUE(opened);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "File is absent!");
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kFileName), "absent");
    dialog->reject();
}

TEST_F(ErrorMeanDialogTest, ResultFileIsProposedBesideTheDataAndWrittenWhole)
{
    // The mean is 1 and both points lie 1 away from it, so the spread is sqrt((1 + 1) / 2) = 1.
    write("data.txt", "0 1\n2 1\n");   // spread 1: Monte Carlo results exact
    options.paths.errorOfMeanFile = "data.txt";
    auto dialog = open();
    std::string proposed;
    test::WhenModalShows([&proposed](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        // The proposal is read before the dialog is accepted; value(0) gives an empty string if
        // nothing is selected.
        proposed = files->selectedFiles().value(0).toStdString();
        static_cast<QDialog*>(files)->accept();
    });
    click(*dialog, TErrorMeanDlg::kSave);
    // The suffix follows the whole name, extension included.
    EXPECT_EQ(fs::path(proposed).filename(), "data.txt_err");
    // The text itself is checked line by line with the calculator's core; here: written whole, with the
    // data file's full name and the results the dialog shows.
    const std::string expected = ErrorOfMeanResultText((results / "data.txt").string(), dialog->file());
    // Pins one real value, so the comparison below cannot pass on two empty texts.
    EXPECT_NE(expected.find("Sig_MC\t1.0000e+00\n"), std::string::npos);
    EXPECT_EQ(ReadWhole(results / "data.txt_err"), expected);
    EXPECT_TRUE(hooks.messages.empty());
    dialog->reject();
}

TEST_F(ErrorMeanDialogTest, FailedResultWriteSaysWhyAndKeepsTheOldFile)
{
    write("data.txt", kPoints);
    write("data.txt_err", "old results\n");
    options.paths.errorOfMeanFile = "data.txt";
    auto dialog = open();
    // A folder that takes no new file: /proc always; the results folder made read-only where the
    // permissions bind (not for the superuser), where no file may appear.
    std::vector<fs::path> targets = {"/proc/data.txt_err"};
    if (::geteuid() != 0)
        targets.push_back(results / "fresh_err");
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        // Emptied for each target, so that exactly one message per failed save can be asserted.
        hooks.messages.clear();
        if (target.parent_path() == results)
            fs::permissions(results, fs::perms::owner_read | fs::perms::owner_exec);
        test::WhenModalShows([target](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            files->selectFile(QString::fromStdString(target.string()));
            static_cast<QDialog*>(files)->accept();
        });
        click(*dialog, TErrorMeanDlg::kSave);
        // Restored before the assertions, since a failing ASSERT leaves the test at that point.
        fs::permissions(results, fs::perms::owner_all);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, target.string());
        EXPECT_NE(hooks.messages[0].text.find(target.filename().string()), std::string::npos)
            << hooks.messages[0].text;
        // The earlier result file must survive both failures, whichever folder was the target.
        EXPECT_EQ(ReadWhole(results / "data.txt_err"), "old results\n");
        EXPECT_FALSE(fs::exists(results / "fresh_err"));
    }
    dialog->reject();
}

TEST_F(ErrorMeanDialogTest, QuitRemembersTheNameRelativeToTheResultsFolder)
{
    fs::create_directories(results / "runs");
    write("runs/x.dat", kPoints);
    auto dialog = open();
    test::WhenFileDialogChooses(results / "runs" / "x.dat");
    click(*dialog, TErrorMeanDlg::kOpen);
    EXPECT_EQ(cell(*dialog, TErrorMeanDlg::kFileName), "x.dat");
    QTest::mouseClick(dialog->control(IDOK), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // Compared as paths, so the kind of separator in the stored name does not matter.
    EXPECT_EQ(fs::path(options.paths.errorOfMeanFile), fs::path("runs") / "x.dat");

    // Opened again, it reads the same file.
    auto again = open();
    EXPECT_EQ(cell(*again, TErrorMeanDlg::kRows), "3");
    again->reject();
}

TEST_F(ErrorMeanDialogTest, PlotAndViewOpenTheirWindows)
{
    // Four columns: X, dX, Y, dY. The weights are 2 and 4, so the mean is (1 x 2 + 3 x 4) / 6 =
    // 2.3333.
    write("data.txt", "1 0.1 2 0.5\n3 0.2 4 0.5\n");
    options.paths.errorOfMeanFile = "data.txt";
    options.calculators.ErrorOfMeanFormat = 1;
    auto dialog = open();
    click(*dialog, TErrorMeanDlg::kPlot);
    // Chart and list windows are children of the dialog, which is how the test finds them.
    const QList<TGraph*> graphs = dialog->findChildren<TGraph*>();
    ASSERT_EQ(graphs.size(), 1);
    TGraph& graph = *graphs[0];
    ASSERT_NE(graph.Plot(0), nullptr);
    EXPECT_EQ(graph.Plot(0)->count(), 1);
    ASSERT_NE(graph.GetLabel(0), nullptr);
    EXPECT_EQ(graph.GetLabel(0)->substr(0, 15), "<X>=2.3333e+00;");
    const QImage shot = test::Screenshot(graph, "error_of_mean_plot");
    EXPECT_GT(test::InkIn(shot, shot.rect(), shot.pixelColor(2, 2)), 500);
    graph.close();

    click(*dialog, TErrorMeanDlg::kView);
    EXPECT_EQ(dialog->findChildren<TListWin*>().size(), 1);
    dialog->reject();
}

TEST_F(ErrorMeanDialogTest, WindowIsLaidOutAndDrawn)
{
    write("data.txt", kPoints);
    options.paths.errorOfMeanFile = "data.txt";
    auto dialog = open();
    // The screenshot is taken after the window system has exposed the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QImage shot = test::Screenshot(*dialog, "error_of_mean_dialog");
    EXPECT_GT(shot.width(), 300);
    const QColor background = shot.pixelColor(2, 2);
    // The halves are measured separately, so a layout that leaves one of them blank fails even if
    // the other is full.
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), background), 500);
    EXPECT_GT(test::InkIn(shot, QRect(0, shot.height() / 2, shot.width(), shot.height() / 2), background), 300);
    dialog->reject();
}
