// The decay-channel analysis dialog offscreen by its control ids, and the two charts the evaporation
// calculator draws from it (22411) and for its final nucleus's prefragments (23118) on the real engine.
#include "calculators/ui/TDecayChannelAnalysisDlg.h"

#include "calculators/EvaporationCalculatorModel.h"
#include "calculators/ui/TEvaporationDlg.h"
#include "evaporation_calculator_line.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"
#include "views/ui/TListWin.h"

#include <QAbstractButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zefo;
using Dlg = TDecayChannelAnalysisDlg;

namespace {

// Drives the decay channel dialog with synthetic mouse clicks on its control ids, then the
// evaporation calculator whose button asks for such a choice. The first fixture keeps two records
// apart: the one the dialog edits in place while it is open, and the caller's record and text,
// which Plot fills. The second fixture puts a callback in place of the dialog, so the chart code
// runs on a fixed choice without a modal window. In both, open() must come before click() and the
// state queries, which go through the pointer it sets.
constexpr short kDefaultSwitches[11] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};
// Offset 8 is switched on in the default switches, so it can be clicked. Offset 10 is switched off
// there, yet its button stays enabled.
constexpr int kFissionButton = Dlg::kFirstChannel + 8, kInitialButton = Dlg::kFirstChannel + 10;

class DecayChannelDialogTest : public ::testing::Test {
protected:
    Dlg& open(const short (&switches)[11] = kDefaultSwitches)
    {
        // The new dialog is built before the assignment destroys the old one, so a reference from
        // an earlier open() dangles afterwards. All openings in a test share the same stored
        // record.
        dialog = std::make_unique<Dlg>(nullptr, stored, switches, &caller, &text);
        dialog->show();
        return *dialog;
    }
    void click(int id)
    {
        QWidget* w = dialog->control(id);
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its next
        // line.
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isEnabled()) << id;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
    bool checked(int id) const { return IsChecked(dialog.get(), id); }
    bool enabled(int id) const { return dialog->control(id)->isEnabled(); }
    // isHidden() reports that the control itself was hidden, so the answer does not depend on
    // whether its parent is on screen.
    bool hidden(int id) const { return dialog->control(id)->isHidden(); }
    std::string description() const { return CellText(dialog.get(), Dlg::kDescription); }

    // Declared before the dialog and therefore destroyed after it. Default-built, it stands for
    // 1n, S residue, absolute mode and the S parent reference.
    s_decay_channel_choice stored;
    // The last two fields differ from the stored defaults, so a dialog that wrote here without
    // Plot would be noticed.
    s_decay_channel_choice caller{4, 2, 1, 1};
    std::string text = "caller's text";
    std::unique_ptr<Dlg> dialog;
};

} // namespace

TEST_F(DecayChannelDialogTest, OpensOnTheStoredChoiceWithSwitchedOffChannelsDisabled)
{
    Dlg& d = open();
    EXPECT_EQ(d.windowTitle().toStdString(), " Decay channel analysis");
    EXPECT_TRUE(checked(Dlg::kFirstChannel));
    EXPECT_TRUE(checked(Dlg::kFirstQuantity + 1));
    EXPECT_TRUE(checked(Dlg::kAbsolute));
    EXPECT_EQ(description(), "Current mode:  1n  ->    [ S residue ]");
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(enabled(Dlg::kFirstChannel + c), c == 10 || kDefaultSwitches[c] > 0) << c;
    // An absolute plot has no denominator, so the reference group is hidden until Ratio is chosen.
    EXPECT_TRUE(hidden(Dlg::kReferenceFrame));
    EXPECT_TRUE(hidden(Dlg::kFirstReference));
}

// Fission forces the outgoing total and the outgoing reference; Initial turns it back into S parent.
TEST_F(DecayChannelDialogTest, FissionAndInitialForceTheirQuantities)
{
    open();
    click(Dlg::kRatio);
    EXPECT_FALSE(hidden(Dlg::kReferenceFrame));
    EXPECT_TRUE(checked(Dlg::kFirstReference));   // S parent
    click(kFissionButton);
    EXPECT_TRUE(checked(Dlg::kFirstQuantity + 3));
    EXPECT_TRUE(checked(Dlg::kFirstReference + 3));
    for (int q = 0; q < 3; ++q)
        EXPECT_FALSE(enabled(Dlg::kFirstQuantity + q)) << q;
    EXPECT_FALSE(enabled(Dlg::kFirstReference));
    EXPECT_EQ(description(), "Current mode:  Fis  ->    [ (So total) evap ] / [ So total ]");
    // Leaving ratio mode drops the denominator from the text, but the forced reference 3 is kept
    // and reappears when Ratio is clicked again below.
    click(Dlg::kAbsolute);
    EXPECT_EQ(description(), "Current mode:  Fis  ->    [ (So total) evap ]");
    EXPECT_TRUE(hidden(Dlg::kReferenceFrame));

    click(kInitialButton);
    EXPECT_TRUE(checked(Dlg::kFirstQuantity));
    EXPECT_FALSE(checked(Dlg::kFirstQuantity + 3));
    // The outgoing total belongs to fission, so Initial disables it and, as it was the current
    // quantity, moves the choice to 0.
    EXPECT_FALSE(enabled(Dlg::kFirstQuantity + 3));
    EXPECT_TRUE(enabled(Dlg::kFirstQuantity + 1));
    EXPECT_EQ(description(), "Current mode:  Initial CS  ->    [ S parent ]");

    // Ratio mode shows the reference kept while it was hidden.
    click(Dlg::kRatio);
    EXPECT_TRUE(checked(Dlg::kFirstReference + 3));
    click(Dlg::kFirstReference + 2);
    EXPECT_EQ(description(), "Current mode:  Initial CS  ->    [ S parent ] / [ Sr total ]");
}

TEST_F(DecayChannelDialogTest, SwitchedOffStoredChannelOpensAsOneNeutron)
{
    stored = {1, 2, 0, 0};   // 2n, chosen while its switch was on
    open();
    // The correction reaches the stored record at opening, before any click. Quantity 2 survives
    // it, hence S evap in the text below.
    EXPECT_EQ(stored.channel, 0);
    EXPECT_TRUE(checked(Dlg::kFirstChannel));
    EXPECT_FALSE(checked(Dlg::kFirstChannel + 1));
    EXPECT_EQ(description(), "Current mode:  1n  ->    [ S evap ]");
}

// Cancel leaves the caller's record and text; the stored choice keeps the change for the next opening.
// Plot copies both.
TEST_F(DecayChannelDialogTest, CancelKeepsTheCallerAndPlotFillsIt)
{
    open();
    click(Dlg::kFirstChannel + 4);
    dialog->reject();
    EXPECT_EQ(caller, (s_decay_channel_choice{4, 2, 1, 1}));
    EXPECT_EQ(text, "caller's text");
    EXPECT_EQ(stored.channel, 4);

    open();
    EXPECT_TRUE(checked(Dlg::kFirstChannel + 4));
    click(Dlg::kFirstQuantity + 2);
    click(IDOK);
    EXPECT_EQ(dialog->result(), IDOK);
    // Channel 4 comes from the cancelled opening and quantity 2 from this one. The last two fields
    // going from 1, 1 to 0, 0 show that the whole record is copied.
    EXPECT_EQ(caller, (s_decay_channel_choice{4, 2, 0, 0}));
    EXPECT_EQ(text, "Current mode:  a  ->    [ S evap ]");
}

namespace {

// The evaporation calculator on 48Ca at 140 MeV/u in 9Be with the final nucleus 47Ca.
class DecayChartsTest : public ::testing::Test {
protected:
    // The body runs after the members declared further down are constructed, so session and folder
    // are ready for use here.
    DecayChartsTest() { test::SetEvaporationLine(state(), folder.path(), 20, 28, 140.0, "9Be", 100.0, 20, 27); }
    Session& state() { return session.state(); }
    TEvaporationDlg& open()
    {
        TEvaporationDlg::Services s;
        // A zeroed time keeps the output independent of the day the test runs.
        s.clock = [] { return std::tm{}; };
        s.epaxCrossSection = [](const Celement&) { return 1.0; };
        s.decayChannelAnalysis = [this](QWidget*, s_decay_channel_choice& choice, std::string& description) {
            ++analyses;
            if (!plotAnswer)
                return false;
            // The fields are channel 0 (1n), quantity 1 (S residue), ratio on, reference 0 (S
            // parent), matching the description, which becomes the chart title.
            choice = {0, 1, 1, 0};
            description = "Current mode:  1n  ->    [ S residue ] / [ S parent ]";
            return true;
        };
        dialog = std::make_unique<TEvaporationDlg>(nullptr, state(), std::move(s));
        dialog->show();
        return *dialog;
    }
    void click(int id)
    {
        QWidget* w = dialog->control(id);
        ASSERT_TRUE(w->isEnabled()) << id;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
    std::string title() const { return dialog->lastPlot() ? dialog->lastPlot()->plotTitle : std::string(); }

    test::InstalledSession session;
    test::TempDir folder;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    // Declared after the session, folder and hooks, so it is destroyed while they still exist.
    std::unique_ptr<TEvaporationDlg> dialog;
    int analyses = 0;
    bool plotAnswer = true;
};

} // namespace

TEST_F(DecayChartsTest, AnalysisPlotsTheChosenRatio)
{
    TEvaporationDlg& d = open();
    SetCellText(&d, evapcell::kLastZ, "18");
    click(evapcell::kCalculate);
    ASSERT_TRUE(d.model().computed());

    plotAnswer = false;
    click(evapcell::kDecayChannelAnalysis);
    EXPECT_EQ(analyses, 1);
    // The service was called once but answered false, so no chart may be opened.
    EXPECT_EQ(d.lastPlot(), nullptr);

    plotAnswer = true;
    click(evapcell::kDecayChannelAnalysis);
    ASSERT_NE(d.lastPlot(), nullptr);
    TMyPlot& plot = *d.lastPlot()->Plot(0);
    EXPECT_EQ(plot.units, " ");
    EXPECT_GT(plot.count(), 0);
    EXPECT_EQ(title(), "Current mode:  1n  ->    [ S residue ] / [ S parent ]");
}

TEST_F(DecayChartsTest, PrefragmentsOfOneNeutronBelowTheProjectile)
{
    TEvaporationDlg& d = open();
    // A copy taken before the click; a reference would compare the nucleus with itself at the end.
    const Celement initial = d.model().initial();
    click(evapcell::kInitialPrefragments);
    ASSERT_NE(d.lastPlot(), nullptr);
    ASSERT_NE(d.lastLog(), nullptr);
    // The grid runs from the final nucleus to the projectile: Z 20 alone, N 27 and 28, so 1 x 2 =
    // 2 points.
    EXPECT_EQ(d.lastPlot()->Plot(0)->count(), 2);
    EXPECT_EQ(title().rfind("Initial Prefragments Plot for ", 0), 0u);
    const std::vector<std::string>& lines = d.lastLog()->lines().lines();
    ASSERT_EQ(lines.size(), 9u);   // title, three labels, rule, header, rule, one row, rule
    EXPECT_EQ(lines[0], title());
    EXPECT_NE(lines[1].find(": more probable "), std::string::npos);
    EXPECT_EQ(lines[5], " ~  |  A  |  Z |  N |   CS,mb   |");
    // A prefix match, so the cross-section that ends the row is left unpinned.
    EXPECT_EQ(lines[7].rfind("  1|  47 | 20 | 27 | ", 0), 0u);
    EXPECT_TRUE(d.model().initial().SameNucleus(initial));
}

// ESC at the third calculated cell ends the loop; the chart is drawn from the cells done and the
// calculator's initial nucleus is unchanged. A final nucleus richer than the projectile draws nothing.
TEST_F(DecayChartsTest, EscapeAndBadFinalNucleus)
{
    test::SetEvaporationLine(state(), folder.path(), 20, 28, 140.0, "9Be", 100.0, 18, 27);
    hooks.escapeAtPoll = 3;
    TEvaporationDlg& d = open();
    const Celement initial = d.model().initial();
    click(evapcell::kInitialPrefragments);
    EXPECT_EQ(hooks.escapePolls, 3);
    EXPECT_TRUE(d.model().initial().SameNucleus(initial));
    ASSERT_NE(d.lastPlot(), nullptr);
    // The count is that of the whole grid, Z 18 to 20 by N 27 to 28 = 6, although the loop stopped
    // at the third poll.
    EXPECT_EQ(d.lastPlot()->Plot(0)->count(), 6);

    // The old dialog goes before the line it was opened on is replaced.
    dialog.reset();
    test::SetEvaporationLine(state(), folder.path(), 20, 28, 140.0, "9Be", 100.0, 20, 29);
    TEvaporationDlg& bad = open();
    click(evapcell::kInitialPrefragments);
    ASSERT_NE(bad.lastPlot(), nullptr);
    // N = 29 exceeds the projectile's 28: a chart window still opens, but it is empty, its title
    // gives the reason and no log follows.
    EXPECT_TRUE(bad.lastPlot()->plots.empty());
    EXPECT_NE(title().find("more protons or neutrons than the projectile"), std::string::npos) << title();
    EXPECT_EQ(bad.lastLog(), nullptr);
}
