// The evaporation calculator as the user meets it, offscreen on the real engine: where it opens, what the
// fission switch hides, when CALCULATE is offered, the refused last Z and cancelled input list, the plots
// and the help documents.
#include "beamline/line_in_force.h"
#include "calculators/ui/TEvaporationDlg.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "session/Session.h"
#include "evaporation_calculator_line.h"
#include "support/installed_session.h"
#include "views/web_addresses.h"
#include "support/screenshot.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
namespace cell = evapcell;

namespace {

constexpr int kMgCm2 = 1;
constexpr int kACell = 530, kZCell = 532;   // the final nucleus's cells

class EvaporationDialogTest : public ::testing::Test {
protected:
    EvaporationDialogTest() { test::SetEvaporationLine(state(), folder.path(), 20, 28, 140.0, "9Be", 100.0, 19, 28); }
    Session& state() { return session.state(); }
    // 48Ca on a thin 208Pb target at 5 MeV/u, the fusion-residue mechanism: the compound is 256No.
    void setFusion(double thickness_mgcm2)
    {
        Session& s = state();
        test::SetEvaporationLine(s, folder.path(), 20, 28, 5.0, "208Pb", thickness_mgcm2, 102, 152);
        CurrentBeamLine(s.lineSetup).StripperBlock()->SetThickness(0.0, kMgCm2);
        s.options.option.Mechanism_Reaction = 1;
        BLOCK_Cible& block = *CurrentBeamLine(s.lineSetup).TargetBlock();
        s.lineSetup.fusion =
            std::make_unique<C_fusion_compound>(s.options, s.nuclear, *s.lineSetup.projectile, block.Material());
    }
    TEvaporationDlg& open()
    {
        TEvaporationDlg::Services s;
        s.chooseInputList = [this](QWidget*, s_pickup_statistics&) {
            ++listDialogs;
            return listAnswer;
        };
        s.showTable = [this](QWidget*, const std::string& path) { shown.push_back(path); };
        s.browse = [this](QWidget*, const FileDialogData&) { return browseAnswer; };
        s.epaxCrossSection = [](const Celement&) { return 3.0; };
        s.clock = [] { return std::tm{}; };
        s.settings = [this](QWidget*, const Celement& nucleus) {
            settingsFor.push_back(nucleus);
            return settingsAnswer;
        };
        s.chooseInitialNucleus = [this](QWidget*, Celement& nucleus) {
            if (!chosenInitial)
                return IDCANCEL;
            nucleus = *chosenInitial;
            return IDOK;
        };
        dialog = std::make_unique<TEvaporationDlg>(nullptr, state(), std::move(s));
        dialog->show();
        return *dialog;
    }
    bool enabled(int id) const { return dialog->control(id)->isEnabled(); }
    bool hidden(int id) const { return dialog->control(id)->isHidden(); }
    std::string text(int id) const { return CellText(dialog.get(), id); }
    void click(int id)
    {
        QWidget* w = dialog->control(id);
        ASSERT_TRUE(w->isEnabled()) << id;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }

    test::InstalledSession session;
    test::TempDir folder;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    std::unique_ptr<TEvaporationDlg> dialog;
    int listDialogs = 0;
    bool listAnswer = false;
    std::optional<std::string> browseAnswer;
    std::vector<std::string> shown;
    std::vector<Celement> settingsFor;
    int settingsAnswer = IDCANCEL;
    std::optional<Celement> chosenInitial;
};

} // namespace

// Fusion: mode 0 on the compound nucleus, a thin target's window 0.2 MeV wide; the window cells editable.
TEST_F(EvaporationDialogTest, FusionOpensOnTheCompoundWithAtLeastAFifthOfAnMeV)
{
    setFusion(0.01);
    TEvaporationDlg& d = open();
    EXPECT_EQ(d.model().mode(), 0);
    EXPECT_TRUE(IsChecked(&d, cell::kModeExcited));
    EXPECT_EQ(d.model().initial().GetZ(), 102);
    EXPECT_EQ(d.model().initial().GetA(), 256);
    EXPECT_EQ(text(cell::kInitialName), d.model().initial().Name());
    EXPECT_NEAR(d.model().upper() - d.model().lower(), 0.2, 1e-9);
    EXPECT_FALSE(d.control<QLineEdit>(cell::kLower)->isReadOnly());
    EXPECT_TRUE(enabled(cell::kInitialNucleus));
    EXPECT_TRUE(hidden(cell::kEpaxRow[0]));
    EXPECT_TRUE(hidden(cell::kFinalInitialRow[0]));
    EXPECT_EQ(text(cell::kLastZ), "101");
    EXPECT_TRUE(hidden(IDOK));

    const QImage shot = test::Screenshot(d, "evaporation-calculator");
    const QColor background = shot.pixelColor(2, 2);
    EXPECT_GT(test::InkIn(shot, QRect(0, 0, shot.width(), shot.height() / 2), background), 2000);
    EXPECT_GT(test::InkIn(shot, QRect(0, shot.height() / 2, shot.width(), shot.height() / 2), background), 2000);
}

// Fragmentation: mode 1 on the projectile; the window cells blank and read-only; calculating fills the
// fragment's cells and turns CALCULATE off until an input changes.
TEST_F(EvaporationDialogTest, FragmentationCalculatesOnceUntilAnInputChanges)
{
    TEvaporationDlg& d = open();
    EXPECT_EQ(d.model().mode(), 1);
    EXPECT_TRUE(IsChecked(&d, cell::kModeFragmentation));
    EXPECT_EQ(text(cell::kInitialName), "48Ca");
    EXPECT_EQ(text(cell::kLower), " ");
    EXPECT_TRUE(d.control<QLineEdit>(cell::kLower)->isReadOnly());
    EXPECT_FALSE(enabled(cell::kInitialNucleus));
    EXPECT_FALSE(hidden(cell::kEpaxRow[0]));
    EXPECT_FALSE(enabled(cell::kPlotResidues));
    EXPECT_TRUE(enabled(cell::kCalculate));

    SetChecked(&d, cell::kOutputBox[0], false);
    click(cell::kOutputBox[0]);   // on: its Browse is offered, Show not yet
    EXPECT_TRUE(enabled(cell::kOutputBrowse[0]));
    EXPECT_FALSE(enabled(cell::kOutputShow[0]));
    EXPECT_EQ(text(cell::kOutputName[0]), "04820_00904.zcs");
    SetCellText(&d, cell::kLastZ, "18");
    click(cell::kCalculate);
    EXPECT_TRUE(d.model().computed());
    EXPECT_FALSE(enabled(cell::kCalculate));
    EXPECT_TRUE(enabled(cell::kPlotResidues));
    EXPECT_TRUE(enabled(cell::kOutputShow[0]));
    EXPECT_NE(text(cell::kFinalCS), " ");
    EXPECT_EQ(text(cell::kEpaxRow[0]), "3e+0");
    EXPECT_TRUE(std::filesystem::exists(folder / "04820_00904.zcs"));
    click(cell::kOutputShow[0]);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (folder / "04820_00904.zcs").string());

    // Another final nucleus keeps the results; an input change drops them.
    SetCellText(&d, kZCell, "18");
    EXPECT_TRUE(d.model().computed());
    SetCellText(&d, cell::kLastZ, "17");
    EXPECT_FALSE(d.model().computed());
    EXPECT_EQ(d.model().engine(), nullptr);
    EXPECT_TRUE(enabled(cell::kCalculate));
    EXPECT_EQ(text(cell::kFinalCS), " ");

    // A cancelled Browse keeps the name; a chosen one is shown without its folder.
    click(cell::kOutputBrowse[0]);
    EXPECT_EQ(d.model().outputName(0), (folder / "04820_00904.zcs").string());
    browseAnswer = (folder / "mine.zcs").string();
    click(cell::kOutputBrowse[0]);
    EXPECT_EQ(text(cell::kOutputName[0]), "mine.zcs");
}

// With the fission switch off the fission box is off and disabled, the fission plots stay off and
// <Ex_fis> is hidden; a switched-off decay mode has no column head.
TEST_F(EvaporationDialogTest, FissionSwitchOffHidesTheFissionControls)
{
    state().options.values.EvaporationChannelSwitches[kChannelFission] = 0;
    TEvaporationDlg& d = open();
    EXPECT_FALSE(IsChecked(&d, cell::kOutputBox[2]));
    EXPECT_FALSE(enabled(cell::kOutputBox[2]));
    EXPECT_TRUE(hidden(cell::kFissionExcitation));
    EXPECT_TRUE(hidden(cell::kFissionExcitationLabel));
    EXPECT_TRUE(hidden(cell::kChannelHeadFirst + kChannelFission));
    EXPECT_TRUE(hidden(cell::kChannelHeadFirst + kChannel2n));
    EXPECT_FALSE(hidden(cell::kChannelHeadFirst + kChannel1n));
    SetCellText(&d, cell::kLastZ, "19");
    click(cell::kCalculate);
    ASSERT_TRUE(d.model().computed());
    EXPECT_FALSE(enabled(cell::kPlotFissionCS));
    EXPECT_FALSE(enabled(cell::kPlotFissionExcitation));
    EXPECT_TRUE(enabled(cell::kPlotBreakupCS));
}

// Last Z 0 shows the box and runs nothing; a cancelled input list leaves no calculation and CALCULATE on;
// after a list run CALCULATE stays on.
TEST_F(EvaporationDialogTest, RefusedLastZAndInputListsLeaveCalculateOn)
{
    TEvaporationDlg& d = open();
    SetCellText(&d, cell::kLastZ, "0");
    click(cell::kCalculate);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Last Z must be >= 1 and  =< 20 !");
    EXPECT_EQ(hooks.messages[0].caption, kAttentionCaption);
    EXPECT_FALSE(d.model().computed());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    click(cell::kModeFile);
    EXPECT_TRUE(hidden(cell::kInitialName));
    click(cell::kCalculate);
    EXPECT_EQ(listDialogs, 1);
    EXPECT_FALSE(d.model().computed());
    EXPECT_TRUE(enabled(cell::kCalculate));

    test::WriteFile(folder / "list.csev", "19\t28\t30\t0\tR0\t10\t20\n");
    state().options.paths.evaporationInputFile = "list.csev";
    listAnswer = true;
    SetCellText(&d, cell::kLastZ, "18");
    click(cell::kCalculate);
    EXPECT_TRUE(d.model().computed());
    EXPECT_TRUE(enabled(cell::kCalculate));
    EXPECT_EQ(text(cell::kInitialTotal), "3e+1");
}

// The charts open as children of the dialog with the residues; the excitation plot of a nucleus the run
// did not reach says so and opens nothing.
TEST_F(EvaporationDialogTest, PlotsOfTheResults)
{
    TEvaporationDlg& d = open();
    SetCellText(&d, cell::kLastZ, "19");
    click(cell::kCalculate);
    ASSERT_TRUE(d.model().computed());
    click(cell::kPlotResidues);
    TGraph* chart = d.lastPlot();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->plotTitle, "Final Evaporation Residue cross-sections (ZefFus)");
    ASSERT_NE(chart->GetLabel(0), nullptr);
    EXPECT_EQ(chart->GetLabel(0)->rfind("ABRASION-ABLATION   -   ", 0), 0u);
    EXPECT_GT(chart->Plot(0)->count(), 1);

    click(cell::kPlotExcitation);   // the final nucleus 47K was watched
    TGraph* excitation = d.lastPlot();
    ASSERT_NE(excitation, chart);
    EXPECT_EQ(excitation->plotCount(), 4);
    EXPECT_TRUE(hooks.messages.empty());

    // 20Ne is below the run's last Z: the run recalculates for it and still does not reach it.
    SetCellText(&d, kACell, "20");
    SetCellText(&d, kZCell, "10");
    ASSERT_EQ(d.model().finalNucleus().GetZ(), 10);
    click(cell::kPlotExcitation);
    ASSERT_FALSE(hooks.messages.empty());
    EXPECT_EQ(hooks.messages.back().text, kExcitationNotCalculated);
    EXPECT_EQ(d.lastPlot(), excitation);
}

// The evaporation settings open for the final nucleus and, accepted, drop the results; the initial nucleus
// chosen in mode 0 becomes the start and names the tables.
TEST_F(EvaporationDialogTest, SettingsAndInitialNucleusAreInputs)
{
    TEvaporationDlg& d = open();
    SetCellText(&d, cell::kLastZ, "19");
    click(cell::kCalculate);
    ASSERT_TRUE(d.model().computed());
    click(cell::kSettings);
    ASSERT_EQ(settingsFor.size(), 1u);
    EXPECT_EQ(settingsFor[0].GetZ(), 19);
    EXPECT_EQ(settingsFor[0].GetN(), 28);
    EXPECT_TRUE(d.model().computed());   // cancelled: nothing changed
    settingsAnswer = IDOK;
    click(cell::kSettings);
    EXPECT_FALSE(d.model().computed());
    EXPECT_TRUE(enabled(cell::kCalculate));

    click(cell::kModeExcited);
    ASSERT_EQ(d.model().mode(), 0);
    click(cell::kInitialNucleus);   // cancelled: the projectile stays
    EXPECT_EQ(d.model().initial().GetZ(), 20);
    chosenInitial = Celement(20, 20, 20, 0);
    click(cell::kInitialNucleus);
    EXPECT_EQ(d.model().initial().GetA(), 40);
    EXPECT_EQ(text(cell::kInitialName), "40Ca");
    EXPECT_EQ(d.model().outputName(0), (folder / "f40Ca.zcs").string());
    EXPECT_FALSE(d.isHidden());
}

// Help opens the calculator's document and the abrasion-ablation notes under the documentation base.
TEST_F(EvaporationDialogTest, HelpOpensBothDocuments)
{
    open();
    click(cell::kHelp);
    click(cell::kHelpAbrasion);
    const std::string& base = ProgramWebAddresses().documentationBase;
    if (base.empty()) {
        // Without a documentation base the user is told so, each time.
        EXPECT_TRUE(hooks.openedDocuments.empty());
        EXPECT_EQ(hooks.messages.size(), 2u);
        return;
    }
    ASSERT_EQ(hooks.openedDocuments.size(), 2u);
    EXPECT_EQ(hooks.openedDocuments[0], base + "6_4/zefo++_6_4.pdf#page=7");
    EXPECT_EQ(hooks.openedDocuments[1], base + "9_4/94_AA.pdf#page=10");
}
