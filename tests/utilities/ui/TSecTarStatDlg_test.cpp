// The statistics window of fragment production in material, driven offscreen by its control ids on a
// fixture line and fixture lists: the blocks offered, the totals and the user's break, the links of the
// fragment by direction, the tables it writes and the matrix plot.
#include "beamline/line_in_force.h"
#include "utilities/ui/TSecTarStatDlg.h"

#include "app/chart_map_pixels.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/line_fixture.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "transport/D2calc.h"
#include "transport/D2matrix.h"
#include "transport/P2calc.h"
#include "transport/SecondaryTargetLists.h"

#include <QComboBox>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// Members are built in the order written, so hooks exists before installed takes it. The dialogs
// live as locals of the test bodies and are destroyed before these members, which matters because
// their callbacks capture the fixture and their context points into the session and the lists.
struct SecTarStatDialogTest : ::testing::Test {
    ScopedSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::TempDir results;
    // Index 0 of arrivals and of produced belongs to the first reaction block, which the tables
    // name target1. Tests fill only that index, so a later block shows zeros.
    SecondaryTargetLists lists;
    std::vector<std::string> shownFiles;
    // Raised only by the plotMatrix callback, so 0 after a press of the matrix button means that
    // no plot was asked for.
    int plots = 0;
    std::vector<BLOCK*> blocks;

    // Target, stripper, then wedge, material, wedge, material as reaction blocks; `letters` for others.
    void buildLine(const char* letters, int reactionBlocks)
    {
        // The target and the stripper take indices 0 and 1, so the first letter is blocks[2]. With
        // "WMWM" and 4 the loop prepares blocks 2 to 5. The cast is unchecked, so reactionBlocks
        // must cover only letters that make a BLOCK_Compound_CS: "WMAW" takes 2, which stops
        // before the A at index 4.
        blocks = test::BuildLine(letters);
        for (int i = 0; i < reactionBlocks; ++i) {
            auto* matter = static_cast<BLOCK_Compound_CS*>(blocks[static_cast<std::size_t>(2 + i)]);
            matter->SetFlag(1);
            matter->SetThickness(100.0, 1);
        }
    }

    // Target 1: 12C (6+ before the block, fragmentation) makes 11C.
    void fillLists()
    {
        // Set before c12 is built from these options and asks them for its charge states.
        session.state().options.option.blockChargeOffsets = {0, 1, 2};
        const s_ST_option& layout = session.state().options.secondaryTarget;
        Creglage c12(session.state().options.option, 6, 6, 6);
        c12.SetChargeStatesFromOptions();
        // Comes after the call that fills the states from the options, so that state 0 ends as 6.
        // The daughter table shows it as 6+ under Q0.
        c12.SetChargeState(0, 6);
        // Add returns the element held in the list. The link of c11 below takes its address, which
        // must be that of the stored parent and not of the temporary passed in.
        P2calc& carbon = lists.arrivals[0].Add(P2calc(c12, 0, 1, layout));
        carbon.rate = 1000.0;
        carbon.produced = 1;
        // Six protons and five neutrons, 11C. It is entered only as a product and never as an
        // arrival, so the same nuclide has one parent but no daughters.
        D2calc& c11 = lists.produced[0].Add(D2calc(Celement(6, 5, 0, 0)));
        c11.entries.emplace_back(&carbon, 2.0, 75.5, 1.25, 40.0, layout);
    }

    // The totals are already in the cells when this returns, so the lists, the method and the
    // scripted escape must all be set before the call. The caller owns the dialog. A chargeColumns
    // of 0 stands for charge states switched off.
    std::unique_ptr<TSecTarStatDlg> open(const Creglage& fragment, int chargeColumns = 3)
    {
        TSecTarStatDlg::Context c;
        c.line = &CurrentBeamLine();
        c.lists = [this] { return &lists; };
        c.options = &session.state().options;
        c.nuclear = &session.state().nuclear;
        c.chargeColumns = chargeColumns;
        c.resultsFolder = results.path().string();
        // Asks whichever hooks are installed at the moment of the question, here the scripted
        // ones, so escapeAtPoll decides when the user breaks off.
        c.escape = [] { return Hooks().checkEscapeBreak(); };
        // Keeps the path instead of opening a viewer. A test can then check both the file's name
        // and that nothing is shown after a failed write.
        c.showFile = [this](const std::string& file) { shownFiles.push_back(file); };
        c.plotMatrix = [this](const SecTargetMatrixPoints&, const std::string&) { ++plots; };
        c.showProgress = false;
        auto dialog = std::make_unique<TSecTarStatDlg>(nullptr, std::move(c), fragment);
        dialog->show();
        return dialog;
    }
};

// The control must exist, since the result of FindControl is used without a check.
bool enabled(QWidget* dialog, int id) { return FindControl(dialog, id)->isEnabled(); }

// Sends a mouse press and release, which a disabled button ignores. The ASSERT leaves only this
// helper, so the calling test runs on after a missing button.
void click(QWidget* dialog, int id)
{
    auto* button = FindControl<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST_F(SecTarStatDialogTest, TotalsLinksAndTheDaughterTable)
{
    buildLine("WMWM", 4);
    fillLists();
    auto dialog = open(Creglage(session.state().options.option, 6, 5, 6));
    EXPECT_EQ(dialog->windowTitle(), "Statistics of Fragment Production in Material (Wedge)");
    auto* box = FindControl<QComboBox>(dialog.get(), TSecTarStatDlg::kTarget);
    ASSERT_EQ(box->count(), 4);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kParents), "1");
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kParentRate), "1.00e+03");
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kDaughters), "1");
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kLinks), "1");
    EXPECT_TRUE(enabled(dialog.get(), TSecTarStatDlg::kAllLinks));

    // As parent, 11C made nothing: no links to show.
    EXPECT_TRUE(IsChecked(dialog.get(), TSecTarStatDlg::kAsParent));
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kFragmentName), "11C");
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kLinkLabel), "Number of daughters:");
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kFragmentLinks), "0");
    EXPECT_FALSE(enabled(dialog.get(), TSecTarStatDlg::kShowLinks));

    // As daughter: one parent; the matrix only with the full-set method.
    click(dialog.get(), TSecTarStatDlg::kAsDaughter);
    EXPECT_EQ(dialog->direction(), kSecTargetAsDaughter);
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kLinkLabel), "Number of parents:");
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kFragmentLinks), "1");
    EXPECT_TRUE(enabled(dialog.get(), TSecTarStatDlg::kShowLinks));
    EXPECT_FALSE(enabled(dialog.get(), TSecTarStatDlg::kMatrix)) << "method 0";

    click(dialog.get(), TSecTarStatDlg::kShowLinks);
    ASSERT_EQ(shownFiles.size(), 1u);
    // The name is made of the direction, the fragment and the target's number counted from 1, so
    // list index 0 gives target1.
    EXPECT_EQ(shownFiles[0], (results / "daughter_11C_links_target1.txt").string());
    const std::string table = test::ReadFile(shownFiles[0]);
    EXPECT_NE(table.find("N`\tParent\tQ0\tQ1\tQ2\tRea-n"), std::string::npos) << table;
    // The three charge columns come from chargeColumns = 3: 6+ is the one state set and ** fills
    // the other two. The text searched for stops after the energy 75.50 and its spread 1.25, so
    // the rest of the row is not checked here.
    EXPECT_NE(table.find("1\t12C\t6+\t**\t**\t0\t75.50\t1.25\t"), std::string::npos) << table;

    // The fourth block has no lists: zeros, and nothing to generate.
    box->setCurrentIndex(3);
    // In Qt setCurrentIndex does not emit activated, which is reserved for a choice by the user,
    // so the signal is sent by hand.
    emit box->activated(3);   // as the user's choice
    EXPECT_EQ(dialog->targetIndex(), 3);
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kParents), "0");
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kDaughterRate), "0.00e+00");
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kFragmentLinks), "0");
    EXPECT_FALSE(enabled(dialog.get(), TSecTarStatDlg::kAllLinks));
    EXPECT_FALSE(enabled(dialog.get(), TSecTarStatDlg::kShowLinks));

    const QImage shot = test::Screenshot(*dialog, "sec_target_statistics_dialog");
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height()), shot.pixelColor(2, 2)), 500);
}

TEST_F(SecTarStatDialogTest, ChargeStatesOffLeaveOutTheColumnsAndAllLinksAreWritten)
{
    buildLine("WM", 1);
    fillLists();
    auto dialog = open(Creglage(session.state().options.option, 6, 5, 6), 0);
    // One block: nothing to choose.
    EXPECT_EQ(FindControl<QComboBox>(dialog.get(), TSecTarStatDlg::kTarget)->count(), 1);
    EXPECT_FALSE(enabled(dialog.get(), TSecTarStatDlg::kTarget));
    click(dialog.get(), TSecTarStatDlg::kAllLinks);
    ASSERT_EQ(shownFiles.size(), 1u);
    // Compared whole, so a stray Q column would fail. The row traces back to fillLists: P_Intens
    // is the parent's rate of 1000, while 75.5, 1.25, CS 40 and LinkInten 2 are the numbers given
    // to the link.
    EXPECT_EQ(test::ReadFile(results / "all_links_target1.txt"),
              "N`\tDaugh.\tParent\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS\tLinkInten\n"
              "1\t11C\t12C\t0\t75.50\t1.25\t1.00e+03\t4.00e+01\t2.00e+00\n");
}

TEST_F(SecTarStatDialogTest, AFaradayCupEndsTheListAndTheFullSetMethodAllowsTheMatrix)
{
    buildLine("WMAW", 2);
    // The wedge behind the cup, at index 5, is prepared by hand because the loop in buildLine
    // would have to pass the cup to reach it. It is a full reaction block, so the count of 2 below
    // can only come from the cup ending the list.
    static_cast<BLOCK_Compound_CS*>(blocks[5])->SetFlag(1);
    static_cast<BLOCK_Compound_CS*>(blocks[5])->SetThickness(100.0, 1);
    fillLists();
    session.state().options.secondaryTarget.method = 2;
    auto dialog = open(Creglage(session.state().options.option, 6, 5, 6));
    EXPECT_EQ(FindControl<QComboBox>(dialog.get(), TSecTarStatDlg::kTarget)->count(), 2);
    click(dialog.get(), TSecTarStatDlg::kAsDaughter);
    // Checked before the click: a disabled button would also leave plots at 0 and prove nothing
    // about the missing distribution.
    EXPECT_TRUE(enabled(dialog.get(), TSecTarStatDlg::kMatrix));
    // The fixture's link has no distribution set: the summary has no matrix, so no plot opens.
    click(dialog.get(), TSecTarStatDlg::kMatrix);
    EXPECT_EQ(plots, 0);
}

TEST_F(SecTarStatDialogTest, EscapeAtTheThirdTotalBreaksTheRest)
{
    buildLine("WM", 1);
    fillLists();
    // Must be set before open, which already computes the totals. The number of parents and their
    // rate are done before the first question, so these two keep their values and the other four
    // read "break!".
    hooks.escapeAtPoll = 1;   // the first question comes before the third total
    auto dialog = open(Creglage(session.state().options.option, 6, 6, 6));
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kParents), "1");
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kParentRate), "1.00e+03");
    for (int id : {TSecTarStatDlg::kLinkedParentRate, TSecTarStatDlg::kDaughters, TSecTarStatDlg::kDaughterRate,
                   TSecTarStatDlg::kLinks})
        EXPECT_EQ(CellText(dialog.get(), id), "break!") << id;
    // Nothing further was computed: the fragment's links stay unshown. The all-link table can still be
    // made (its progress has no link count to go by and stays at 0).
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kFragmentLinks), "");
    ASSERT_TRUE(enabled(dialog.get(), TSecTarStatDlg::kAllLinks));
    click(dialog.get(), TSecTarStatDlg::kAllLinks);
    EXPECT_NE(test::ReadFile(results / "all_links_target1.txt").find("1\t11C\t12C\t"), std::string::npos);
}

TEST_F(SecTarStatDialogTest, AFailedTableWriteKeepsTheOldFile)
{
    buildLine("WM", 1);
    fillLists();
    auto dialog = open(Creglage(session.state().options.option, 6, 6, 6));
    // The dialog starts in the parent direction, so the one link counted is the daughter 11C. It
    // also gives the table below something to write.
    EXPECT_EQ(CellText(dialog.get(), TSecTarStatDlg::kFragmentLinks), "1");   // 12C made 11C

    // The table's name is taken by a folder: nothing replaces what it holds (root-proof).
    const auto taken = results / "parent_12C_links_target1.txt";
    // Writing a file below the table's own name makes that name a folder. A folder cannot be
    // opened or replaced as a file even by the superuser, so this case needs no skip.
    test::WriteFile(taken / "old.txt", "old");
    click(dialog.get(), TSecTarStatDlg::kShowLinks);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Can't open file!");
    EXPECT_EQ(hooks.messages[0].caption, taken.string());
    EXPECT_EQ(test::ReadFile(taken / "old.txt"), "old");
    EXPECT_TRUE(shownFiles.empty());
}

TEST_F(SecTarStatDialogTest, AReadOnlyResultsFolderKeepsTheOldTable)
{
    // The superuser may write into a folder without write permission, so the refusal expected
    // below would not occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    buildLine("WM", 1);
    fillLists();
    auto dialog = open(Creglage(session.state().options.option, 6, 6, 6));
    const auto taken = results / "parent_12C_links_target1.txt";
    test::WriteFile(taken, "old table");
    // Removing write permission from the folder stops files being created or renamed in it, but
    // the existing table itself stays writable. The error is therefore expected only from a writer
    // that does not simply overwrite the old file in place.
    std::filesystem::permissions(results.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    click(dialog.get(), TSecTarStatDlg::kShowLinks);
    // Given back before the first ASSERT, which could leave the test early and keep the temporary
    // folder from being emptied.
    std::filesystem::permissions(results.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Can't open file!");
    EXPECT_EQ(test::ReadFile(taken), "old table");
}

TEST(SecTargetMatrixPlot, CellsAtTheirPositionsAndEnergiesWithBothZeroBands)
{
    ScopedSession session;
    // A fixture daughter's matrix: positions -4..4 mm, energies -10..30 MeV/u (the energy axis crosses 0
    // so that both bands show).
    D2matrix matrix(4, -4.0, 4.0, -10.0, 30.0);
    // Four steps over 8 mm and over 40 MeV/u make 2 mm and 10 MeV/u each. Index 1, 1 is -4 + 2 =
    // -2 mm and -10 + 10 = 0 MeV/u; index 3, 3 is -4 + 6 = 2 mm and -10 + 30 = 20 MeV/u.
    matrix.Cell(1, 1) = 3.0;   // (-2 mm, 0 MeV/u)
    matrix.Cell(3, 3) = 6.0;   // (2 mm, 20 MeV/u)
    const auto points = SecTargetMatrixPointsOf(matrix);
    ASSERT_TRUE(points);
    Options& options = session.state().options;
    // The title and both settings texts are handed in ready made, and the title is expected back
    // unchanged as label 0. Its intensity of 9 is the sum of the two filled cells, 3 and 6.
    TGraph* graph = PlotSecTargetMatrix(nullptr, options, session.state().calculation,
                                        session.state().windows, *points,
                                        "Fragment: 11C    Intensity: 9    Number of parents: 1    Secondary target #1: W",
                                        "settings 0", "settings 1");
    ASSERT_NE(graph, nullptr);
    TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.xTitle, "Spatial [mm]");
    EXPECT_EQ(plot.yTitle, "Energy [MeV/u]");
    EXPECT_EQ(plot.units, "pps");
    EXPECT_DOUBLE_EQ(plot.xBandCentre, 0.0);
    EXPECT_DOUBLE_EQ(plot.yBandCentre, 0.0);
    EXPECT_EQ(*graph->GetLabel(0), "Fragment: 11C    Intensity: 9    Number of parents: 1    Secondary target #1: W");
    plot.identOptions.Slits = 2;   // the chart draws its band lines
    graph->resize(800, 640);
    // The size is set and the window exposed before the screenshot, so that the pixel map made
    // from plot and shot fits what was drawn.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = test::Screenshot(*graph, "sec_target_matrix");
    const test::ChartMapPixels map{plot, shot};
    const QColor white(Qt::white);
    for (auto [x, y] : {std::pair{-2.0, 0.0}, std::pair{2.0, 20.0}}) {
        SCOPED_TRACE(testing::Message() << x << " mm " << y << " MeV/u");
        // The position is cut to whole pixels, so a square of 3 by 3 around it is searched instead
        // of a single point.
        const QPoint centre(static_cast<int>(map.px(x)), static_cast<int>(map.py(y)));
        EXPECT_GT(test::InkIn(shot, QRect(centre - QPoint(1, 1), QSize(3, 3)), white), 0);
    }
    // No cell where the matrix is empty (2 mm, 0 MeV/u), away from the bands.
    const QPoint empty(static_cast<int>(map.px(2.0)), static_cast<int>(map.py(10.0)));
    // The probe sits at 2 mm and 10 MeV/u, one energy step below the filled cell at 20 and one
    // above the band at 0, so any ink here would be a cell drawn too large or out of place.
    EXPECT_EQ(test::InkIn(shot, QRect(empty - QPoint(1, 1), QSize(3, 3)), white), 0);
    EXPECT_GT(map.greenColumn(0.0), 50);
    EXPECT_GT(map.greenRow(0.0), 50);
    graph->close();
}
