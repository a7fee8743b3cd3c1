// The radiation-residue calculator window as the user meets it: the installed data and the sample
// document's line, a made-up decay chart of 18F and 18O, fake rates of fragments stopped in the blocks,
// scripted message boxes; controls clicked and typed by their ids; plots grabbed as pictures.
#include "beamline/line_in_force.h"
#include "radioactivity/ui/TRadiationCalculatorDlg.h"

#include "../decay_chain_fixture.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "nucdata/Celement.h"
#include "nucdata/Radiation.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"
#include "transport/CalculationState.h"
#include "views/ui/TListWin.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

using Dlg = TRadiationCalculatorDlg;
// 109.734 min times 60 is 6584.04 s. The same constant serves as the half-life in the chart, the
// irradiation time and the decay time, so each phase lasts exactly one half-life and the expected
// yields are simple halves.
constexpr double kF18HalfLife_s = 109.734 * 60.0;   // 18F, NUBASE2020

// Builds a session and a two-nuclide decay chart, then leaves the opening of the window to each
// test. A test changes the line, the options or the stopped rates first, calls open(), and from
// there on works through control ids, as a user would, and reads back cells, options and
// calculation state.
class RadiationWindowTest : public ::testing::Test {
protected:
    RadiationWindowTest()
    {
        // Arguments are Z, N, status and half-life: 18F as a beta-plus emitter and 18O as its
        // stable daughter. With just these two nuclides known to the chains, every expected
        // isotope count can be worked out by hand.
        chart.add(9, 9, kStatusBetap, kF18HalfLife_s).add(8, 10, kStatusStable);
        sources = chart.sources();
        EXPECT_TRUE(ReadSampleDocument(state()));
        Options& o = state().options;
        o.values.RadiationRes_IrrRate = 1e10;
        o.values.RadiationRes_IrrTime = kF18HalfLife_s;
        o.values.RadiationRes_DecayTime = kF18HalfLife_s;
        RadiationChainsOf(state().calculation).implantMode = kImplantOneNucleus;
    }
    // The body of a destructor runs before the members are destroyed, so plots and report windows
    // a test left open are closed while the session, chart and hooks they may use still exist. The
    // events queued by closing are handled here too, before the next test starts.
    ~RadiationWindowTest() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph*>(w) || dynamic_cast<TListWin*>(w))
                w->close();
        QApplication::processEvents();
    }

    Session& state() { return session.state(); }

    // Call it after the line, the options and the stopped rates are prepared, since the window
    // fills its cells from them on opening. The ASSERT needs a void function and leaves only this
    // helper, not the calling test.
    void open(Celement nucleus = Celement(9, 9, 9, 0))
    {
        m_nucleus = nucleus;
        Dlg::Services services;
        services.sources = &sources;
        // Replaces a transport run: rates are looked up by block name whenever the window asks,
        // and a block without an entry counts as one where nothing stopped.
        services.stoppedFragments = [this](const BLOCK& block) {
            const auto it = stopped.find(block.GetName());
            return it == stopped.end() ? std::vector<StoppedFragment>{} : it->second;
        };
        dlg = std::make_unique<Dlg>(nullptr, state(), m_nucleus, services);
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }

    std::string text(int id) const { return CellText(dlg.get(), id); }
    bool enabled(int id) const { return dlg->control(id)->isEnabled(); }
    bool shown(int id) const { return dlg->control(id)->isVisible(); }
    // A mouse click on a disabled button does nothing, so the enabled check turns a silent miss
    // into a failure. The click lands near the left edge because a radio button or check box may
    // be wider than its clickable indicator and label.
    void click(int id)
    {
        auto* button = FindControl<QAbstractButton>(dlg.get(), id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // The user picks an entry of the detector box.
    void chooseDetector(int index)
    {
        auto* box = FindControl<QComboBox>(dlg.get(), Dlg::kDetector);
        box->setCurrentIndex(index);
        // Changing the index from code does not emit activated, which Qt keeps for user choices,
        // so the signal is sent by hand once the index is set.
        emit box->activated(index);
    }
    // The button ids follow the mode values: the id is kModeFirst plus the mode.
    void chooseMode(int mode) { ClickButtonBox(FindControl<QAbstractButton>(dlg.get(), Dlg::kModeFirst + mode)); }
    // Results are shown: the result buttons on, Calculate off.
    void expectResults(bool ready)
    {
        for (const int id : {Dlg::kResiduePlotButton, Dlg::kActivityPlotButton, Dlg::kChartPlotButton, Dlg::kViewResults})
            EXPECT_EQ(enabled(id), ready) << id;
        EXPECT_EQ(enabled(Dlg::kCalculate), !ready);
        // The calculator's own flag must agree with the buttons, so a window that greys its
        // buttons but keeps old results fails here.
        EXPECT_EQ(dlg->calculator().ready(), ready);
    }

    // Members are destroyed in reverse order, so dlg, declared last, goes first, while the
    // session, sources, hooks and stopped rates it was given are still alive. Keep it last when
    // adding members.
    InstalledSession session;
    DecayChart chart;
    DecayChainSources sources;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    std::map<std::string, std::vector<StoppedFragment>> stopped;   // by block name
    Celement m_nucleus;
    std::unique_ptr<Dlg> dlg;
};

// The block of the line with this name, or null.
BLOCK* blockNamed(BeamLine& line, const char* name)
{
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        if (std::string(b->GetName()) == name)
            return b;
    return nullptr;
}

} // namespace

TEST_F(RadiationWindowTest, AnEighteenFluorineRunFillsTheCells)
{
    open();
    EXPECT_EQ(dlg->windowTitle(), "Radiation residue calculator");
    EXPECT_FALSE(shown(IDOK));
    EXPECT_TRUE(shown(Dlg::kHalfLife));
    EXPECT_EQ(text(Dlg::kHalfLife), "6.58e+03");
    EXPECT_EQ(text(Dlg::kRate), "1e+10");
    EXPECT_FALSE(shown(Dlg::kRatesGroup));
    EXPECT_FALSE(shown(Dlg::kEscapeHint));
    expectResults(false);
    // Without results the cell holds a single space, not an empty text.
    EXPECT_EQ(text(Dlg::kIsotopesAtIT), " ");

    click(Dlg::kCalculate);
    expectResults(true);
    // Checks the build-up formula: rate times half-life over ln 2 is 1e10 * 6584.04 / 0.6931 =
    // 9.50e13 at saturation, and one half-life of irradiation reaches half of it, 4.75e13. One
    // more half-life of decay halves that to 2.37e13.
    EXPECT_EQ(text(Dlg::kYieldAtIT), "4.75e+13");
    EXPECT_EQ(text(Dlg::kYieldAtFT), "2.37e+13");
    // Everything implanted, with no decay taken off: 1e10 per second for 6584.04 s gives 6.58e13.
    EXPECT_EQ(text(Dlg::kTotalYield), "6.58e+13");
    // Only 18F is implanted, but part of it has already become 18O by the end of the irradiation,
    // and after one more half-life both are still present.
    EXPECT_EQ(text(Dlg::kIsotopesAtIT), "2");
    EXPECT_EQ(text(Dlg::kIsotopesAtFT), "2");
    // The time itself differs from run to run, so just the start of the text is compared.
    EXPECT_EQ(text(Dlg::kElapsed).rfind("Elapsed time is ", 0), 0u) << text(Dlg::kElapsed);
    ASSERT_FALSE(hooks.progressCaptions.empty());
    EXPECT_EQ(hooks.progressCaptions.back(), "Radioactive decay");

    // Enter refreshes only: the results and the window stay.
    QTest::keyClick(dlg.get(), Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
    expectResults(true);

    const QImage shot = Screenshot(*dlg, "radiation-calculator-dialog");
    // Ink must span more than three quarters of the window both ways. This catches controls that
    // are missing or crowded into a corner without tying the test to fonts or exact pixels.
    const QRect ink = InkBounds(shot, dlg->palette().color(QPalette::Window));
    EXPECT_GT(ink.width(), shot.width() * 3 / 4);
    EXPECT_GT(ink.height(), shot.height() * 3 / 4);

    // The report lists the residues in the window's own text window.
    QPointer<TListWin> report = dlg->ViewResults();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowTitle().toStdString().find(Dlg::kReportCaption), 0u);
    bool fluorine = false;
    // Only the leading columns (name and the two nines for Z and N) are matched, which leaves the
    // yield columns free to change.
    for (const std::string& line : report->lines().lines())
        fluorine = fluorine || line.rfind("|  18F     |    9  |    9  |", 0) == 0;
    EXPECT_TRUE(fluorine);
}

// Goes through the three ways of implanting and checks that each switch drops the results of the
// former one, even when nothing else was edited.
TEST_F(RadiationWindowTest, ModesClearTheResultsEachTime)
{
    TempFolder folder;
    folder.write("beam.radlist", "! Z N rate\n9 9 1e10\n");
    RadiationChains& chains = RadiationChainsOf(state().calculation);
    // The list state is filled by hand, as if the file had been opened earlier. The window takes
    // name, row count and total rate from here; the full path is stored, but the button shows the
    // bare file name in quotes.
    chains.list.fileName = (folder.path / "beam.radlist").string();
    chains.list.rows = 1;
    chains.list.totalRate = 1e10;
    open();
    EXPECT_EQ(text(Dlg::kListFile), "\"beam.radlist\"");
    EXPECT_EQ(text(Dlg::kFileIsotopes), "N of isotopes = 1");

    click(Dlg::kCalculate);
    expectResults(true);
    chooseMode(kImplantListFile);
    expectResults(false);
    EXPECT_FALSE(shown(Dlg::kHalfLife));
    EXPECT_TRUE(shown(Dlg::kRatesGroup));
    EXPECT_TRUE(enabled(Dlg::kListFile));
    EXPECT_FALSE(enabled(Dlg::kDetector));
    EXPECT_EQ(text(Dlg::kTotalRate), "1.000e+10");

    click(Dlg::kCalculate);
    expectResults(true);
    // The file holds one nuclide, 18F, so the run ends with the same two isotopes as the
    // single-nucleus mode.
    EXPECT_EQ(text(Dlg::kIsotopesAtIT), "2");
    chooseMode(kImplantDetector);
    expectResults(false);
    EXPECT_FALSE(enabled(Dlg::kListFile));
    EXPECT_TRUE(enabled(Dlg::kDetector));
    chooseMode(kImplantListFile);
    expectResults(false);
    // The mode is kept in the calculation's chains, outside the window.
    EXPECT_EQ(chains.implantMode, kImplantListFile) << "the mode outlives the window";
}

TEST_F(RadiationWindowTest, DetectorBoxListsTheMatterBlocksUpToTheFirstCup)
{
    BeamLine& line = *state().lineSetup.line;
    BLOCK* material2 = blockNamed(line, "Material 2");
    BLOCK* material3 = blockNamed(line, "Material 3");
    ASSERT_TRUE(material2 && material3);
    // A disabled block must be left out of the box, so Material 2 is absent from the expected list
    // although it stands before the cup.
    material2->SetEnabled(false);
    CreateBlock(line, blockkind::kFaradayCup, "Cup", material3);
    // Fake rates of the fragments stopped in two blocks: two nuclides of the chart and one outside it.
    stopped["Cup"] = {{9, 9, 100.0}, {9, 9, 20.0}, {8, 10, 30.0}, {50, 70, 5.0}};
    stopped["Material 3"] = {{9, 9, 7.0}};
    // The six entries have indices 0 to 5, so 99 is brought down to 5, the cup, both in the box
    // and in the stored index.
    RadiationChainsOf(state().calculation).detectorIndex = 99;   // more than listed: the last one
    open();

    std::vector<std::string> listed;
    auto* box = FindControl<QComboBox>(dlg.get(), Dlg::kDetector);
    for (int i = 0; i < box->count(); ++i)
        listed.push_back(box->itemText(i).toStdString());
    // In line order, the enabled matter blocks up to the cup (the cup stops ions too); none behind it.
    const std::vector<std::string> expected{"Target", "Stripper", "Wedge", "Material 1", "Material 3", "Cup"};
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(box->currentIndex(), box->count() - 1);
    EXPECT_EQ(RadiationChainsOf(state().calculation).detectorIndex, box->count() - 1);
    // The cup holds four fragments but counts as two isotopes: the two 18F entries merge, 18O is
    // the second, and the nuclide with Z 50 and N 70 is dropped because the chart lacks it.
    EXPECT_EQ(text(Dlg::kDetectorIsotopes), "N of isotopes = 2");

    chooseMode(kImplantDetector);
    // 100 + 20 for 18F plus 30 for 18O gives 150; the rate of 5 outside the chart is not part of
    // the total.
    EXPECT_EQ(text(Dlg::kTotalRate), "1.500e+02");
    chooseDetector(4);   // "Material 3"
    EXPECT_EQ(text(Dlg::kDetectorIsotopes), "N of isotopes = 1");
    EXPECT_EQ(text(Dlg::kTotalRate), "7.000e+00");
    EXPECT_EQ(RadiationChainsOf(state().calculation).detectorIndex, 4) << "kept for the next opening";
    // A detector with nothing stopped in it: the run has nothing to implant.
    chooseDetector(0);
    EXPECT_EQ(text(Dlg::kDetectorIsotopes), "N of isotopes = 0");
    EXPECT_EQ(text(Dlg::kTotalRate), "0.000e+00");
    // Cleared so that the single message expected below can only come from this click.
    hooks.messages.clear();
    click(Dlg::kCalculate);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "No implanted isotopes\n in this mode!");
    expectResults(false);
    // Back to a filled detector: the run implants what stopped there.
    chooseDetector(5);
    click(Dlg::kCalculate);
    expectResults(true);
    EXPECT_EQ(text(Dlg::kIsotopesAtIT), "2");
}

TEST_F(RadiationWindowTest, ALineWithoutMatterBlocksListsNothing)
{
    BeamLine& line = *state().lineSetup.line;
    // With every matter block disabled the detector box has no entry at all, so mode, counts and
    // run must cope with having no block selected.
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        if (b->IsMatter())
            b->SetEnabled(false);
    open();
    EXPECT_EQ(FindControl<QComboBox>(dlg.get(), Dlg::kDetector)->count(), 0);
    chooseMode(kImplantDetector);
    EXPECT_EQ(text(Dlg::kDetectorIsotopes), "N of isotopes = 0");
    EXPECT_EQ(text(Dlg::kTotalRate), "0.000e+00");
    click(Dlg::kCalculate);
    // Messages were not cleared before, so this also shows that opening the window and choosing
    // the mode raised none.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "No implanted isotopes\n in this mode!");
}

TEST_F(RadiationWindowTest, InputsAreLockedWhileTheRunPollsForEscape)
{
    // Hooks that look at the window each time the run polls for ESC (when events could reach it).
    struct WatchingHooks : ScriptedUserHooks {
        std::function<void()> watch;
        bool checkEscapeBreak() override
        {
            // Calling an empty std::function throws, and watch stays empty until the window is
            // open.
            if (watch)
                watch();
            return ScriptedUserHooks::checkEscapeBreak();
        }
    } watching;
    // Declared after the hooks it installs, so it is taken down before they are destroyed.
    ScopedUserHooks watched(watching);
    open();
    const int inputs[] = {Dlg::kModeFirst, Dlg::kModeFirst + 2, Dlg::kRate, Dlg::kIrradiationTime,
                          Dlg::kDecayTime, Dlg::kCalculate, Dlg::kOptions, 530, 531, 532};
    // Failures are counted during the run and judged afterwards. The poll count matters as well:
    // if the run never polled, zero unlocked inputs would prove nothing.
    int polls = 0, unlocked = 0;
    watching.watch = [&] {
        ++polls;
        for (const int id : inputs)
            unlocked += dlg->control(id)->isEnabled() ? 1 : 0;
    };
    click(Dlg::kCalculate);
    EXPECT_GT(polls, 0);
    EXPECT_EQ(unlocked, 0);
    expectResults(true);
    for (const int id : inputs)
        if (id != Dlg::kCalculate) {
            EXPECT_TRUE(enabled(id)) << id;
        }
}

TEST_F(RadiationWindowTest, ACellThatIsNotANumberRunsNothing)
{
    open();
    click(Dlg::kCalculate);
    expectResults(true);
    auto* cell = FindControl<QLineEdit>(dlg.get(), Dlg::kIrradiationTime);
    // "1e" is a number with its exponent missing. The edit alone already drops the results, before
    // Calculate is pressed.
    cell->setText(QStringLiteral("1e"));
    expectResults(false);
    // The first run left its captions behind; with them cleared, an empty list after the click
    // shows that no second run started.
    hooks.progressCaptions.clear();
    click(Dlg::kCalculate);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Check cells!");
    EXPECT_EQ(hooks.messages[0].text, "Error!");
    EXPECT_TRUE(hooks.progressCaptions.empty()) << "no run";
    expectResults(false);
    // The refused text must not reach the options: the irradiation time is still the one set by
    // the fixture.
    EXPECT_EQ(state().options.values.RadiationRes_IrrTime, kF18HalfLife_s);
}

TEST_F(RadiationWindowTest, QuitMarksTheIrradiationGroupAndLinkOpensTheNote)
{
    open();
    click(Dlg::kLink);
    // The note may or may not be installed, so either outcome passes: the document was opened or
    // the user got a message. The empty check has to come first, because back() on an empty vector
    // is undefined.
    const bool opened = !hooks.openedDocuments.empty() &&
                        hooks.openedDocuments.back().find("9_10/RadiationResidue.pdf") != std::string::npos;
    const bool toldWhy = !hooks.messages.empty();
    EXPECT_TRUE(opened || toldWhy);
    // Checked before and after, so the mark is shown to come from leaving the window and not from
    // opening it or following the link.
    EXPECT_FALSE(IsGroupMarked(state().options, {GroupMask::Config, Dlg::kQuitConfigGroup}));
    dlg->reject();
    EXPECT_TRUE(IsGroupMarked(state().options, {GroupMask::Config, Dlg::kQuitConfigGroup}));
}

TEST_F(RadiationWindowTest, ResidueAndActivityPlots)
{
    open();
    click(Dlg::kCalculate);

    QPointer<TGraph> residues = dlg->PlotResidues();
    ASSERT_TRUE(residues);
    // The pixel margins and counts below assume a plot of about this size, so it is fixed before
    // the picture is taken.
    residues->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(residues));
    const QImage shot = Screenshot(*residues, "radiation-residue-plot");
    const TMyPlot& p = *residues->Plot(0);
    ASSERT_EQ(p.dataSets.size(), 2u);
    const Rect box = p.boxOnDevice;
    const QColor white(255, 255, 255);
    // The curves run across the box: ink in the left, middle and right thirds.
    const int third = (box.right - box.left) / 3;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Pulled in by 4 pixels on each side to keep the frame out. The saturation limit also
        // ignores black, grey and white, so axes and plain text do not count as curves.
        const QRect part(box.left + i * third + 4, box.top + 4, third - 8, box.bottom - box.top - 8);
        EXPECT_GT(PixelsIn(shot, part, [](const QColor& c) { return c.saturation() > 80; }), 20);
    }
    // The IT band: a line at IT's place on the logarithmic time axis, from the bottom to the top of the box.
    const int itPixel = box.left + static_cast<int>(std::lround(p.scale.XFraction(kF18HalfLife_s) * (box.right - box.left)));
    // Five pixels wide around the computed place, which tolerates rounding. Ink worth three
    // quarters of the box height is enough for a thin line running from bottom to top.
    const QRect bandColumn(itPixel - 2, box.top + 2, 5, box.bottom - box.top - 4);
    EXPECT_GT(InkIn(shot, bandColumn, white), (box.bottom - box.top) * 3 / 4);
    // The same strip 25 pixels further right must hold less than half that ink; otherwise a filled
    // background would pass for a line.
    const QRect beside(itPixel + 25, box.top + 2, 5, box.bottom - box.top - 4);
    EXPECT_LT(InkIn(shot, beside, white), InkIn(shot, bandColumn, white) / 2);

    QPointer<TGraph> activity = dlg->PlotActivity();
    ASSERT_TRUE(activity);
    activity->resize(900, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(activity));
    const QImage act = Screenshot(*activity, "radiation-activity-plot");
    const TMyPlot& a = *activity->Plot(0);
    const Rect abox = a.boxOnDevice;
    // Where the curve is, column by column: its highest red pixel (the bands are green).
    const auto curveTop = [&act, &abox](int px) {
        for (int py = abox.top + 1; py < abox.bottom; ++py) {
            const QColor c = act.pixelColor(px, py);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                return py;
        }
        return -1;
    };
    const auto column = [&a, &abox](double t) {
        return abox.left + static_cast<int>(a.scale.XFraction(t) * (abox.right - abox.left));
    };
    const int atIT = column(kF18HalfLife_s);
    // The plot covers 2 * 6584.04 = 13168 s, and 97 percent of that is 12773 s, close to the right
    // end but still inside the box.
    const int late = column(2 * kF18HalfLife_s * 0.97);   // near the end of the decay time
    // Columns are read 3 pixels left of IT so that the band drawn there does not hide the curve. A
    // smaller y is higher on the screen.
    EXPECT_LT(curveTop(atIT - 3), curveTop(column(1.0))) << "the activity rises during the irradiation";
    // A missing curve gives -1, which would satisfy the comparison above, so its presence is
    // asserted separately.
    ASSERT_GT(curveTop(atIT - 3), 0);
    ASSERT_GT(curveTop(late), 0);
    // At the late point 0.94 half-lives have passed since IT, leaving about 52 percent of the 18F
    // activity, enough for a drop of more than 10 pixels.
    EXPECT_GT(curveTop(late), curveTop(atIT - 3) + 10) << "the activity falls after IT (y grows downwards)";
}

TEST_F(RadiationWindowTest, ResidueChartHasCellsOnlyAtTheResidues)
{
    open();
    click(Dlg::kCalculate);
    QPointer<TGraph> graph = dlg->PlotChart();
    ASSERT_TRUE(graph);
    graph->resize(900, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "radiation-residue-chart");
    const TMyPlot& p = *graph->Plot(0);
    ASSERT_EQ(p.cells.size(), 2u);
    const Rect box = p.boxOnDevice;
    // Turns a nuclide into the pixel at the centre of its place. N runs to the right; Z runs
    // upwards while pixel rows count downwards, so it is subtracted from the bottom.
    const auto pixelOf = [&p, &box](double N, double Z) {
        return QPoint(box.left + static_cast<int>(p.scale.XFraction(N) * (box.right - box.left)),
                      box.bottom - static_cast<int>(p.scale.YFraction(Z) * (box.bottom - box.top)));
    };
    const auto coloured = [](const QColor& c) { return c.saturation() > 100 && c.value() > 60; };
    const double pxPerN = (box.right - box.left) / (p.scale.XHigh() - p.scale.XLow());
    const double pxPerZ = (box.bottom - box.top) / (p.scale.y1 - p.scale.y0);
    // 18F (N 9, Z 9) and 18O (N 10, Z 8): coloured; 17O (9, 8) and 19F (10, 9) beside them: not.
    struct Cell {
        int N, Z;
        bool residue;
    };
    for (const Cell c : {Cell{9, 9, true}, Cell{10, 8, true}, Cell{9, 8, false}, Cell{10, 9, false}}) {
        SCOPED_TRACE(testing::Message() << "N " << c.N << " Z " << c.Z);
        const QPoint centre = pixelOf(c.N, c.Z);
        // A rectangle around the centre, reaching the given fraction of a nuclide's place to each
        // side. At 100 pixels per N, 0.04 gives 4 pixels each way, 9 across.
        const auto around = [&centre, pxPerN, pxPerZ](double fraction) {
            const int w = static_cast<int>(fraction * pxPerN), h = static_cast<int>(fraction * pxPerZ);
            return QRect(centre.x() - w, centre.y() - h, 2 * w + 1, 2 * h + 1);
        };
        // Cells are sized by their level: even the smallest covers the middle of its nuclide's place.
        const QRect middle = around(0.04);
        if (c.residue)
            EXPECT_GT(PixelsIn(shot, middle, coloured), middle.width() * middle.height() / 2);
        else
            EXPECT_EQ(PixelsIn(shot, around(0.3), coloured), 0);
    }
}
