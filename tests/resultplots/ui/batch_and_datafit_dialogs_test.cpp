// The settings dialogs of the batch rate run and of the fit to user cross sections, driven offscreen by
// their control ids: what they show, what OK writes (typed ranges repaired), and that Cancel leaves every
// record as it was.
#include "resultplots/ui/TBatchFileDlg.h"
#include "resultplots/ui/TDataFitDlg.h"

#include "options/s_datafit_options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

using namespace zefo;

namespace {

// Selecting the whole cell first makes the typed keys replace the shown value; without it "20"
// would be added to what stands there. The keys arrive one at a time, as from a user, so the
// cell's own input handling takes part. A failed ASSERT leaves only this helper and the calling
// test goes on, which is why the id is printed.
void analysisTypeOver(QWidget* dialog, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(dialog, id);
    ASSERT_NE(cell, nullptr) << id;
    cell->selectAll();
    QTest::keyClicks(cell, text);
}

// The lookup is for QAbstractButton, so push buttons and check boxes both work; on a check box the
// call toggles it. Qt ignores click() on a disabled button, so a test that depends on one must
// check isEnabled() itself.
void analysisClick(QWidget* dialog, int id)
{
    auto* button = FindControl<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// The dialog receives the addresses of request and resultFile, so these members are both its input
// and the place where OK writes. They live in the fixture to outlast the dialogs, which are local
// to the tests. Set request before open().
struct BatchDialogTest : ::testing::Test {
    ScopedSession session;
    s_batch_options request;
    std::string resultFile = "run_batch.txt";
    std::pair<int, int> nextCorner{22, 30};   // what the chart's choice gives

    std::unique_ptr<TBatchFileDlg> open()
    {
        TBatchFileDlg::Context c;
        c.request = &request;
        c.resultFile = &resultFile;
        c.resultsFolder = "/tmp/results";
        // The choice captures the fixture, so nextCorner is read when the button is clicked, not
        // when the dialog opens. Returning true stands for a choice that was made.
        c.chooseCorner = [this](int& Z, int& N) {
            Z = nextCorner.first;
            N = nextCorner.second;
            return true;
        };
        // The answer lies inside resultsFolder on purpose: the dialog then keeps only "other.txt"
        // of it.
        c.chooseFile = [](const std::string&, const std::string&) { return std::string("/tmp/results/other.txt"); };
        auto dialog = std::make_unique<TBatchFileDlg>(nullptr, std::move(c));
        dialog->show();
        return dialog;
    }

    // The limits are taken for Z and N separately: corners (22, 30) and (17, 24) give Z from 17 to
    // 22 and N from 24 to 30, whichever corner comes first.
    void expectRectangle(QWidget* dialog)
    {
        EXPECT_EQ(CellText(dialog, TBatchFileDlg::kZmin), "17");
        EXPECT_EQ(CellText(dialog, TBatchFileDlg::kNmin), "24");
        EXPECT_EQ(CellText(dialog, TBatchFileDlg::kZmax), "22");
        EXPECT_EQ(CellText(dialog, TBatchFileDlg::kNmax), "30");
    }
};

} // namespace

TEST_F(BatchDialogTest, CornersInEitherOrderShowTheSameRectangle)
{
    // The order is Z1, N1, Z2, N2. The mass number shown is Z + N: 22 + 30 gives 52Ti and 17 + 24
    // gives 41Cl.
    request = {22, 30, 17, 24};
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Rate & transmission calculation :  batch mode");
    EXPECT_EQ(CellText(dialog.get(), TBatchFileDlg::kCorner1), "52Ti");
    EXPECT_EQ(CellText(dialog.get(), TBatchFileDlg::kCorner2), "41Cl");
    expectRectangle(dialog.get());
    EXPECT_EQ(CellText(dialog.get(), TBatchFileDlg::kFileName), "run_batch.txt");

    // The same corners the other way round, the second chosen on the chart.
    request = {17, 24, 1, 0};
    auto swapped = open();
    // The second corner starts as (1, 0); the click replaces it with nextCorner, (22, 30), and the
    // limits must follow at once, without OK.
    analysisClick(swapped.get(), TBatchFileDlg::kCorner2);
    EXPECT_TRUE(swapped->isVisible()) << "back after the choice";
    expectRectangle(swapped.get());

    // A corner off the chart is shown on its edge.
    request = {250, 600, 17, 24};
    auto off = open();
    EXPECT_EQ(CellText(off.get(), TBatchFileDlg::kZmax), "200");
    EXPECT_EQ(CellText(off.get(), TBatchFileDlg::kNmax), "500");

    // The first dialog is still open and is the one grabbed. The pixel at (2, 2) serves as
    // background colour, so an empty dialog would not reach the 500 pixels.
    const QImage shot = test::Screenshot(*dialog, "batch_dialog");
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height()), shot.pixelColor(2, 2)), 500);
}

TEST_F(BatchDialogTest, CalculateCopiesTheRequestBackAndStarts)
{
    // The assignment replaces the whole record, so the flags have to be set after it.
    request = {17, 24, 22, 30};
    request.optimizeTarget = 0;
    request.wedgeAngle = 1;
    request.tune = 1;
    auto dialog = open();
    EXPECT_TRUE(IsChecked(dialog.get(), TBatchFileDlg::kWedgeAngle));
    EXPECT_FALSE(FindControl(dialog.get(), TBatchFileDlg::kWedgeAngle)->isEnabled());
    // Both boxes start from the request and are toggled once: optimizeTarget goes from 0 to 1,
    // tune from 1 to 0. Opposite starting values show that OK writes a cleared box as well as a
    // ticked one.
    analysisClick(dialog.get(), TBatchFileDlg::kOptimizeTarget);
    analysisClick(dialog.get(), TBatchFileDlg::kTune);
    analysisClick(dialog.get(), TBatchFileDlg::kBrowse);
    EXPECT_EQ(resultFile, "other.txt");   // inside the results folder: kept relative
    analysisClick(dialog.get(), IDOK);
    // start is what tells OK from Cancel afterwards: it is 1 here and stays 0 when the dialog is
    // cancelled.
    EXPECT_EQ(request.start, 1);
    EXPECT_EQ(request.optimizeTarget, 1);
    EXPECT_EQ(request.tune, 0);
    EXPECT_EQ(request.wedgeAngle, 1) << "the disabled box keeps the request's value";
    EXPECT_EQ(request.Z1, 17);
    EXPECT_EQ(request.N2, 30);
}

TEST_F(BatchDialogTest, CancelLeavesTheRequestAndTheFileAlone)
{
    request = {17, 24, 22, 30};
    // Copied before the dialog exists, so that a write during opening would show in the comparison
    // too, not just one made by the clicks.
    const s_batch_options before = request;
    auto dialog = open();
    analysisClick(dialog.get(), TBatchFileDlg::kCorner1);
    analysisClick(dialog.get(), TBatchFileDlg::kCalculate);
    analysisClick(dialog.get(), TBatchFileDlg::kBrowse);
    analysisClick(dialog.get(), IDCANCEL);
    EXPECT_EQ(request, before);
    EXPECT_EQ(request.start, 0);
    EXPECT_EQ(resultFile, "run_batch.txt");
}

namespace {

struct DataFitDialogTest : ::testing::Test {
    ScopedSession session;
    ScriptedUserHooks hooks;
    // Must be declared after hooks: members are built in this order and destroyed in reverse, so
    // the installation ends while hooks still exists.
    ScopedUserHooks installed{hooks};
    s_datafit_options settings;
    // Kind 0 with value 11 is shown as "Z = 11". The lowest Z, 14, lies above that line on
    // purpose, so that the dialog has something to limit.
    int lineKind = 0, lineValue = 11, lowestZ = 14;
    std::string logFile = "fit_net.fit", statisticsFile = "fit_min.fit";
    DataFitConditions conditions{0, 0, 5, 1};
    int marked = 0;

    // The settings, line, lowest Z and file names go in by address and can be written back. The
    // conditions are copied, so a test has to change them before calling open().
    std::unique_ptr<TDataFitDlg> open()
    {
        TDataFitDlg::Context c;
        c.settings = &settings;
        c.lineKind = &lineKind;
        c.lineValue = &lineValue;
        c.lowestZ = &lowestZ;
        c.logFile = &logFile;
        c.statisticsFile = &statisticsFile;
        c.resultsFolder = "/tmp/results";
        c.conditions = conditions;
        // The two Z differ so that a test can tell which one replaces a line that was never set.
        c.projectileZ = 20;
        c.fragmentZ = 16;
        c.chooseLine = [](int& kind, int& value) {
            kind = 2;
            value = 28;
            return true;
        };
        c.chooseFile = [](const std::string&, const std::string&, const char*) {
            return std::string("/tmp/results/chosen.fit");
        };
        c.markDefault = [this] { ++marked; };
        auto dialog = std::make_unique<TDataFitDlg>(nullptr, std::move(c));
        dialog->show();
        return dialog;
    }
};

} // namespace

TEST_F(DataFitDialogTest, ImpossibleAnalysisNamesTheFirstFailedCondition)
{
    struct Case {
        DataFitConditions c;
        const char* text;
    };
    // Each row breaks one condition and leaves the other values as in the fixture, so the number
    // in the message can come only from that one.
    const Case cases[] = {
        {{7, 0, 5, 1}, "Error! It is impossible to make analysis! See condition #1"},   // two-body reactions
        {{0, 0, 1, 1}, "Error! It is impossible to make analysis! See condition #3"},   // one user cross section
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        conditions = c.c;
        // A new dialog for each row, since the conditions were copied into the previous one.
        // open() also shows it: isVisible() is false for any control of a hidden window, whatever
        // the dialog decided.
        auto dialog = open();
        EXPECT_FALSE(FindControl(dialog.get(), IDOK)->isEnabled());
        EXPECT_TRUE(FindControl(dialog.get(), TDataFitDlg::kErrorMessage)->isVisible());
        EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kErrorMessage), c.text);
    }
    // Two user cross sections are just enough; the row above with one fails.
    conditions = {0, 0, 2, 1};
    auto possible = open();
    EXPECT_TRUE(FindControl(possible.get(), IDOK)->isEnabled());
    EXPECT_FALSE(FindControl(possible.get(), TDataFitDlg::kErrorMessage)->isVisible());
}

TEST_F(DataFitDialogTest, ShowsTheLineAndLimitsTheLowestZ)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "User Cross-Section analysis using Abrasion-Ablation model");
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kLine), "Z = 11");
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kLowestZ), "11");   // stored 14, along Z = 11
    // The fixture leaves settings untouched, so these are the defaults of s_datafit_options as the
    // cells format them: whole numbers without decimals.
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kEmin), "8");
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kSmax), "10");
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kEpoints), "9");
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kLocalChi2), "3");
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kGlobalChi2), "0.5");
    EXPECT_TRUE(IsChecked(dialog.get(), TDataFitDlg::kDivide));
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kLogName), "fit_net.fit");
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kStatisticsName), "fit_min.fit");

    // A line never set takes the fragment's Z; a kind beyond the list is "Z".
    lineKind = 9;
    lineValue = -777;
    auto unset = open();
    // 16 is the fragment's Z, not the projectile's 20, and the letter shows that kind 9 was taken
    // as Z.
    EXPECT_EQ(CellText(unset.get(), TDataFitDlg::kLine), "Z = 16");

    const QImage shot = test::Screenshot(*dialog, "datafit_dialog");
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height()), shot.pixelColor(2, 2)), 500);
}

TEST_F(DataFitDialogTest, OkRepairsTheTypedRangesAndWritesTheSettings)
{
    auto dialog = open();
    // Emin 20 above Emax 10 is put right by exchanging the two. Smin and Smax both 5 would leave
    // an empty range, so Smax is raised by one to 6.
    analysisTypeOver(dialog.get(), TDataFitDlg::kEmin, "20");
    analysisTypeOver(dialog.get(), TDataFitDlg::kEmax, "10");
    analysisTypeOver(dialog.get(), TDataFitDlg::kSmin, "5");
    analysisTypeOver(dialog.get(), TDataFitDlg::kSmax, "5");
    analysisTypeOver(dialog.get(), TDataFitDlg::kLocalLoD, "1.5");
    // 6 is below the line's Z = 11, so the limit does not touch it and it is stored as typed.
    analysisTypeOver(dialog.get(), TDataFitDlg::kLowestZ, "6");
    // The box is ticked at the start, so one click clears it and OK writes 0.
    analysisClick(dialog.get(), TDataFitDlg::kDivide);
    analysisClick(dialog.get(), TDataFitDlg::kMakeDefault);
    analysisClick(dialog.get(), IDOK);
    EXPECT_EQ(settings.Emin, 10.0);
    EXPECT_EQ(settings.Emax, 20.0);
    EXPECT_EQ(settings.Smin, 5.0);
    EXPECT_EQ(settings.Smax, 6.0);
    EXPECT_EQ(settings.coef1, 1.5);
    EXPECT_EQ(settings.Divide, 0);
    EXPECT_EQ(lowestZ, 6);
    EXPECT_EQ(marked, 1);
}

TEST_F(DataFitDialogTest, CancelLeavesEveryRecordAsItWas)
{
    const s_datafit_options before = settings;
    auto dialog = open();
    analysisTypeOver(dialog.get(), TDataFitDlg::kEmin, "20");
    analysisClick(dialog.get(), TDataFitDlg::kChangeLine);
    // The new line is shown at once, while lineKind and lineValue must still hold 0 and 11 after
    // Cancel: the dialog works on its own copy until OK.
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kLine), "N = 28");
    analysisClick(dialog.get(), TDataFitDlg::kLogBrowse);
    EXPECT_EQ(CellText(dialog.get(), TDataFitDlg::kLogName), "chosen.fit");
    analysisClick(dialog.get(), IDCANCEL);
    EXPECT_EQ(settings, before);
    EXPECT_EQ(lineKind, 0);
    EXPECT_EQ(lineValue, 11);
    // Still 14, although the dialog showed 11: limiting the shown value must not reach the record
    // without OK.
    EXPECT_EQ(lowestZ, 14);
    EXPECT_EQ(logFile, "fit_net.fit");
    EXPECT_EQ(marked, 0);
}
