// The fission, fusion and nuclear-data plot-type dialogs driven offscreen: what they compute and show for
// the reaction in force, which controls each choice switches, what OK leaves in the records for the plot
// commands, and that Cancel and ESC leave them as they were.
#include "dialogs/plotoptions/ui/TFissionPlotDlg.h"
#include "dialogs/plotoptions/ui/TFusFissionPlotDlg.h"
#include "dialogs/plotoptions/ui/TFusFissionTKEPlotDlg.h"
#include "dialogs/plotoptions/ui/TFusionPlotDlg.h"
#include "dialogs/plotoptions/ui/TPlotCS2DB_Dlg.h"
#include "dialogs/plotoptions/ui/T_AF_PlotDlg.h"
#include "dialogs/plotoptions/ui/fission_plot_controls.h"
#include "dialogs/plotoptions/ui/plot_type_registrations.h"
#include "nucdata/nuclear_data_in_force.h"
#include "plot_dialog_driving.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "reactions/evaporation/decay_widths.h"
#include "reactions/fission/AF_FissileNucleus.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// The fusion-fission calculation on the session, as the registration binds it.
FusionFissionCalculation calculated(Session& s)
{
    // The session is captured by reference, so the returned function must not outlive it. The
    // dialog's energies and the quantities are passed by reference too, which lets the calculation
    // fill them in place.
    return [&s](s_plot_energies& energies, FusionFissionQuantities& out) {
        return ComputeFusionFission(s, energies, out);
    };
}

// The fixtures below inherit this beside testing::Test, so their test bodies call the driving
// helpers without qualification.
struct Driving : test::PlotDialogDriving {
    // A screenshot of the shown dialog with ink in the region of each control (a blank or unlaid-out
    // window has none) and the member's own controls right of the plot-type group.
    static void expectDrawn(QWidget& dialog, const std::string& name, std::initializer_list<int> ids)
    {
        // A failed ASSERT leaves this helper and not the calling test, which goes on with its next
        // statement. Waiting for the window to be exposed comes first because the picture and the
        // control positions are taken from the shown dialog.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QImage shot = test::Screenshot(dialog, name);
        const QColor background = dialog.palette().color(QPalette::Window);
        // Maps a control's rectangle into dialog coordinates, the ones the screenshot uses, even
        // when the control sits inside a nested group. An id without a control gives an empty
        // rectangle, which the ASSERT in the loop reports together with the id.
        const auto region = [&dialog](int id) {
            QWidget* c = FindControl(&dialog, id);
            return c ? QRect(c->mapTo(&dialog, QPoint(0, 0)), c->size()) : QRect();
        };
        for (const int id : ids) {
            const QRect area = region(id);
            ASSERT_FALSE(area.isEmpty()) << id;
            EXPECT_GT(test::InkIn(shot, area, background), 30) << id;
            EXPECT_LT(region(7052).right(), area.left()) << id;
        }
    }
};

// Coulomb fission of 238U at 345 MeV/u with the installation's tables.
struct CoulombFissionDialogTest : ::testing::Test, Driving {
    // Declaration order matters here: s and o refer into the installed session, and hooked is
    // built on hooks. Destruction runs in reverse, so the hook scope ends while the scripted hooks
    // still exist, and both end before the session. The constructor body runs after all members
    // are built, so the uranium set-up is installed with the scripted hooks already in force.
    test::InstalledSession installed;
    Session& s = installed.state();
    Options& o = s.options;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    CoulombFissionDialogTest() { test::InstallCoulombFissionOfUranium(s); }
};

} // namespace

TEST_F(CoulombFissionDialogTest, TheElectromagneticFissionOfTheBeamAndTheManualExcitation)
{
    // The checks below show how the record is laid out: slot 0 is the manual excitation energy, 1
    // the user's differential value, 2 the electromagnetic cross section, 3 the mean excitation
    // and 4 the fission barrier. The first two are input, the other three are computed by the
    // dialog.
    o.plotEnergies[0] = 5.0;   // MeV, below the barrier of 238U
    o.plotEnergies[1] = 2.5;
    TFissionPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), TFissionPlotDlg::kCrossSectionResource);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Fission cross section plot");
    // Guards the index in the next line. The captions were recorded while the dialog was
    // calculating, so an empty list would mean that no calculation was announced.
    ASSERT_FALSE(hooks.progressCaptions.empty());
    EXPECT_EQ(hooks.progressCaptions[0], "Coulomb fission");
    EXPECT_GE(hooks.progressStops, 1);
    // The cross section is the integral of the distribution shown, its mean the mean excitation; the barrier
    // of 238U at L = 0 lies near 6 MeV (Sierk/liquid-drop-type barriers give 4-7 MeV for the actinides).
    const double barrier = dialog.energies()[4];
    EXPECT_GT(barrier, 3.0);
    EXPECT_LT(barrier, 8.0);
    EXPECT_GT(dialog.energies()[2], 0.0);
    // The tolerance is relative, one part in 10^9 of the cross section, because the size of the
    // value depends on the tables. The check above that it is positive keeps this tolerance from
    // being zero.
    EXPECT_NEAR(dialog.energies()[2], dialog.emFission().IntegralSimpson(), 1e-9 * dialog.energies()[2]);
    EXPECT_GT(dialog.energies()[3], barrier);   // fission needs an excitation above the barrier
    EXPECT_LT(dialog.energies()[3], 100.0);
    // The cells hold rounded text, so they are compared with the same value formatted alike: two
    // decimals for the barrier, one for the cross section. The unrounded numbers stay in the
    // dialog's energies.
    EXPECT_EQ(CellText(&dialog, TFissionPlotDlg::kBarrier), FormatNumber("%.2f", barrier));
    EXPECT_EQ(CellText(&dialog, TFissionPlotDlg::kEMCrossSection), FormatNumber("%.1f", dialog.energies()[2]));
    EXPECT_FALSE(shown(dialog, 7162));   // no method list

    // From EM fission: the manual cells are disabled.
    EXPECT_TRUE(IsChecked(&dialog, TFissionPlotDlg::kFromEMFission));
    EXPECT_FALSE(enabled(dialog, TFissionPlotDlg::kManualExcitation));
    EXPECT_FALSE(enabled(dialog, TFissionPlotDlg::kUserDifferential));

    // By hand at 5 MeV: the notice about the barrier, and OK all the same.
    click(dialog, TFissionPlotDlg::kManual);
    EXPECT_TRUE(enabled(dialog, TFissionPlotDlg::kManualExcitation));
    EXPECT_TRUE(enabled(dialog, TFissionPlotDlg::kUserDifferential));
    // 3.5 differs from the 2.5 the record started with, so the check on slot 1 at the end proves
    // that the cell was read and stored.
    type(dialog, TFissionPlotDlg::kUserDifferential, "3.5");
    click(dialog, kInitialCS);
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    // Exactly one message, so neither opening the dialog nor switching to manual entry raised
    // another. The notice does not block: the result is already IDOK, and the 5 MeV that caused it
    // is stored unchanged below.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Check cells!");
    EXPECT_EQ(hooks.messages[0].text, "Fission barrier > Excitation energy");
    // Mode 1 stands for the manual excitation and stage 1 for the initial cross section, the two
    // buttons clicked above.
    EXPECT_EQ(o.plotRange[kFissionModeWord], 1);
    EXPECT_EQ(o.plotRange[kFissionStageWord], 1);
    EXPECT_DOUBLE_EQ(o.plotEnergies[0], 5.0);
    EXPECT_DOUBLE_EQ(o.plotEnergies[1], 3.5);
}

TEST_F(CoulombFissionDialogTest, IsDrawnWithTheComputedQuantities)
{
    TFissionPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), TFissionPlotDlg::kCrossSectionResource);
    dialog.show();
    // These controls come from the computed cells, the excitation choice and the stage choice, so
    // a group that was not laid out shows up as an empty region, as missing ink or as a wrong
    // position.
    expectDrawn(dialog, "plot-type-TFissionPlotDlg",
                {TFissionPlotDlg::kBarrier, TFissionPlotDlg::kEMCrossSection, TFissionPlotDlg::kFromEMFission,
                 kFinalCS});
}

TEST_F(CoulombFissionDialogTest, EscDuringTheCalculationEndsLikeCancel)
{
    // Both records are copied by value before the dialog exists, so a change made as early as its
    // constructor would be noticed.
    const s_plot_energies before = o.plotEnergies;
    const s_plot_range range = o.plotRange;
    // The first time the calculation polls for the ESC key it is told that the key was pressed.
    // This must be set before the dialog is built and shown, as no click follows that could start
    // the calculation later.
    hooks.escapeAtPoll = 1;
    TFissionPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), TFissionPlotDlg::kCrossSectionResource);
    dialog.show();
    // Handles events still pending after show, so that a close posted by the interrupted
    // calculation has taken effect before the result is read.
    QApplication::processEvents();
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(o.plotEnergies, before);
    EXPECT_EQ(o.plotRange, range);
}

TEST_F(CoulombFissionDialogTest, ThePropertyVariantNamesTheSumsAfterTheProperty)
{
    // Presets the first property and both fragments. The dialog must open on them, and the clicks
    // below then choose the opposite values, so the stored words cannot be leftovers of the
    // presets.
    o.plotRange[kFissionPropertyWord] = 0;
    o.plotRange[kFissionFragmentsWord] = 1;
    TFissionPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), TFissionPlotDlg::kPropertyResource);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Fission TKE  &  post-scission emitted nucleons plots");
    EXPECT_FALSE(shown(dialog, 7058));
    EXPECT_TRUE(IsChecked(&dialog, kBothFragments));
    EXPECT_EQ(CellText(&dialog, 7059), "<TKE>;  Z=const");
    // The property buttons have consecutive ids, and the offset from kFirstProperty is the value
    // stored: offset 1 is TXE, so the three sum labels change from <TKE> to <TXE> and the property
    // word becomes 1.
    click(dialog, kFirstProperty + 1);
    EXPECT_EQ(CellText(&dialog, 7059), "<TXE>;  Z=const");
    EXPECT_EQ(CellText(&dialog, 7060), "<TXE>;  A=const");
    EXPECT_EQ(CellText(&dialog, 7061), "<TXE>;  N=const");
    click(dialog, kOneFragment);
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[kFissionPropertyWord], 1);
    EXPECT_EQ(o.plotRange[kFissionFragmentsWord], 0);
    // This variant stores mode 0, and the barrier notice of the cross-section variant does not
    // appear.
    EXPECT_EQ(o.plotRange[kFissionModeWord], 0);
    EXPECT_TRUE(hooks.messages.empty());
}

namespace {

// A session built without the installation's tables, for dialogs whose checks need no calculated
// reaction. As in the fixture above, the references and the hook scope rely on the declaration
// order.
struct PlainDialogTest : ::testing::Test, Driving {
    ScopedSession scoped;
    Session& s = scoped.state();
    Options& o = s.options;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    PlainDialogTest() { s.lineSetup.secondFragment = std::make_unique<Creglage>(s.options.option, 82, 120, 82); }
    // The fusion set-up's own records, with the test's residue in place of the selected fragment.
    FusionPlotRecords fusionRecords(Creglage& residue) { return {residue, o.fusionPlot, o.values.Plot_NP_fusion_plot}; }
};

} // namespace

TEST_F(PlainDialogTest, AbrasionFissionOffersOnlyTheRegionsInUse)
{
    s.calculation.fissileRegion = std::make_unique<AF_FissileRegion>();
    AF_FissileNucleus* middle = s.calculation.fissileRegion->Region(1);
    ASSERT_NE(middle, nullptr);
    // Gives the middle region a negative cross section and keeps its other two values. That
    // disables its button in each row below, although both masks, 7 and 3, have the middle bit
    // set.
    middle->SetValues(-1.0, middle->GetExcitationEnergy(), middle->GetRegionValue());
    struct Row { const char* what; int mask; int remembered; int checked; bool low, mid, high; };
    // The mask has one bit per region: 1 low, 2 middle, 4 high. Second row: mask 3 lacks the 4, so
    // button 7382 is disabled, the remembered region 2 cannot be used and the choice falls to 3,
    // button 7383. In the last row region 0 is available and stays chosen.
    const Row rows[] = {
        {"the middle region without cross section", 7, 1, 3, true, false, true},
        {"the high region switched off", 3, 2, 3, true, false, false},
        {"the low region kept", 7, 0, 0, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        o.option.AbrasionFission_HML = row.mask;
        // Set again for each row, because OK in the previous row has overwritten the remembered
        // region.
        o.plotTypeMemory.abrasionRegion = row.remembered;
        T_AF_PlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), T_AF_PlotDlg::kCrossSectionResource);
        dialog.show();
        EXPECT_EQ(enabled(dialog, 7380), row.low);
        EXPECT_EQ(enabled(dialog, 7381), row.mid);
        EXPECT_EQ(enabled(dialog, 7382), row.high);
        EXPECT_TRUE(IsChecked(&dialog, 7380 + row.checked));
        EXPECT_NE(CellText(&dialog, 7385).find("MeV    CS="), std::string::npos);
        click(dialog, IDOK);
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(o.plotRange[kFissionModeWord], row.checked);
        // The fallback is remembered as well: after the first row the memory holds 3 and no longer
        // the 1 it was given.
        EXPECT_EQ(o.plotTypeMemory.abrasionRegion, row.checked);
    }
}

TEST_F(PlainDialogTest, TheExcitationFileNameOfTheReaction)
{
    // The made name is one file of the CrossSections folder whatever the texts hold; plain names keep the form
    // stored path records already carry.
    struct Row { const char* what; const char* beam; int A; const char* formula; bool ff; const char* residue;
                 const char* name; };
    // In "C/H 2" the separator and the blank each become '_', which gives 12C_H_2. In the next row
    // the backslash, the colon and both brackets are replaced while the two dots stay: C_..__H2_,
    // followed by the underscore of _FR_. The last two bytes of the aluminium formula are one
    // UTF-8 character and give one '_'.
    const Row rows[] = {
        {"plain fusion-residue", "48Ca", 208, "Pb", false, "254No", "48Ca_208Pb_FR_254No.zexf"},
        {"plain fusion-fission", "48Ca", 208, "Pb", true, "254No", "48Ca_208Pb_FF_254No.zexf"},
        {"separator and blank in the formula", "48Ca", 12, "C/H 2", false, "254No", "48Ca_12C_H_2_FR_254No.zexf"},
        {"Windows separator, drive colon, brackets", "48Ca", 12, "C\\..:(H2)", false, "254No",
         "48Ca_12C_..__H2__FR_254No.zexf"},
        {"one character beyond ASCII is one '_'", "48Ca", 27, "Al\xc2\xb5", false, "18F", "48Ca_27Al__FR_18F.zexf"},
        {"dash and dot kept", "p-1.5", 9, "Be", false, "8Li", "p-1.5_9Be_FR_8Li.zexf"},
    };
    test::TempDir user;
    const std::string folder = (user.path() / "CrossSections").string() + "/";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string name = TFusionPlotDlg::ExcitationFileName(row.beam, row.A, row.formula, row.ff, row.residue);
        EXPECT_EQ(name, row.name);
        std::string full = name;
        MakeFullPath(full, folder);
        // A separator left in the name would make the parent a deeper folder than CrossSections,
        // so this comparison checks the replaced characters from the side of the file system.
        EXPECT_EQ(std::filesystem::path(full).parent_path(), user.path() / "CrossSections");
    }

    BLOCK_Cible* target = s.lineSetup.line->TargetBlock();
    ASSERT_NE(target, nullptr);
    Creglage residue(s.options.option, 102, 152, 102);
    TFusionPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), fusionRecords(residue));
    dialog.show();
    const Compound& material = target->Material();
    // Builds the name from the session's own beam and target, without the literals of the table. Z
    // plus N of the target's first ingredient is its mass number, and _FR_ marks the
    // fusion-residue form.
    const std::string expected = s.lineSetup.projectile->Name() + "_" +
                                 std::to_string(material.GetElementZ(0) + material.IngredientN(0)) +
                                 material.FormulaText(-1) + "_FR_" + residue.Name() + ".zexf";
    EXPECT_EQ(CellText(&dialog, TFusionPlotDlg::kFile), expected);
    EXPECT_EQ(CellText(&dialog, TFusionPlotDlg::kResidue), residue.Name());
    // The made name waits in the dialog's copy; Cancel leaves the old one.
    dialog.reject();
    // The test stores no file name beforehand, so the record must still equal a
    // default-constructed one.
    EXPECT_EQ(o.fusionPlot.fileName, FusionPlotSettings{}.fileName);
}

TEST_F(PlainDialogTest, TheFileButtonAsksForAnExcitationFileInCrossSections)
{
    test::TempDir user;
    o.paths.userFolder = user.path().string() + "/";
    const std::string folder = (user.path() / "CrossSections").string() + "/";
    // The file can be asked for only together with the energy dependence, so without this word the
    // file button would be disabled and the click below would have no effect.
    o.plotRange[TFusionPlotDlg::kEnergyDependenceWord] = 1;
    struct Row { const char* what; std::optional<std::string> answer; bool keepsMadeName; std::string stored; };
    // An empty answer means that the save dialog was cancelled. In the other rows the
    // CrossSections prefix is cut off when present: the folder plus "mine.zexf" is stored as
    // "mine.zexf", while a path elsewhere stays whole. The blank and the separator in "a b/c.zexf"
    // are kept, as the replacement of characters applies to the made name and not to a chosen one.
    const Row rows[] = {
        {"cancelled", std::nullopt, true, ""},
        {"chosen inside the folder: stored without it", folder + "mine.zexf", false, "mine.zexf"},
        {"chosen elsewhere: stored in full", "/elsewhere/theirs.zexf", false, "/elsewhere/theirs.zexf"},
        {"a typed name is kept as typed", folder + "a b/c.zexf", false, "a b/c.zexf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<FileDialogData> asked;
        TFusionPlotDlg::Services services;
        // Takes the place of the real save dialog: it records the request and answers at once, so
        // no modal window opens. The captured row and list outlive the dialog, which is destroyed
        // first at the end of each pass.
        services.saveAs = [&](QWidget*, const FileDialogData& data) {
            asked.push_back(data);
            return row.answer;
        };
        Creglage residue(s.options.option, 102, 152, 102);
        TFusionPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), fusionRecords(residue),
                              TFusionPlotDlg::kResource, services);
        dialog.show();
        const std::string shownName = CellText(&dialog, TFusionPlotDlg::kFile);
        click(dialog, TFusionPlotDlg::kCreateFile);
        click(dialog, TFusionPlotDlg::kFile);
        // One click asks once. The ASSERT also protects the index in the checks that follow.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].defaultExt, "zexf");
        EXPECT_EQ(asked[0].filter, "Excitation function files (*.zexf)|*.zexf|");
        const std::string made = asked[0].fileName;   // the name the set-up made, offered as it stands
        EXPECT_EQ(StripPathAndExtension(made, 1), shownName);
        EXPECT_EQ(asked[0].initialDir, (user.path() / "CrossSections").string());
        // Cancelling the save dialog does not cancel the set-up: the made name stays, and OK
        // stores it. The cell shows the shortened form, while the record keeps the stored text
        // unshortened.
        const std::string stored = row.keepsMadeName ? made : row.stored;
        EXPECT_EQ(CellText(&dialog, TFusionPlotDlg::kFile), StripPathAndExtension(stored, 1));
        click(dialog, IDOK);
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(o.fusionPlot.fileName, stored);
    }
}

// The set-up as the plot command opens it, with the program's own save dialog: a name typed without
// extension comes back with the extension the filter lists.
TEST_F(PlainDialogTest, ANameTypedInTheSaveDialogEndsInZexf)
{
    test::TempDir user;
    // A real QFileDialog opens on this folder, so it has to exist. The test above replaces the
    // save dialog and needs no such folder.
    std::filesystem::create_directories(user.path() / "CrossSections");
    o.paths.userFolder = user.path().string() + "/";
    o.plotRange[TFusionPlotDlg::kEnergyDependenceWord] = 1;
    DialogRegistry registry;
    RegisterPlotTypeDialogs(registry);
    std::string suffix;
    QStringList filters;
    // Must be arranged before the registry opens the dialog, because Open blocks in the modal loop
    // until the dialog ends. The dialog is created inside that call, so this callback is the
    // test's way to reach it.
    test::WhenModalShows([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TFusionPlotDlg*>(modal);
        if (!dialog) {
            // A wrong window is reported and closed. An ASSERT would return from the callback and
            // leave the window open, and the modal call would then not come back.
            ADD_FAILURE() << "a " << modal->metaObject()->className() << " instead of the fusion set-up";
            modal->close();
            return;
        }
        click(*dialog, TFusionPlotDlg::kCreateFile);
        // Arranged before the click on the file button for the same reason: that click does not
        // return until the save dialog is closed, which happens inside this inner callback.
        test::WhenModalShows([&](QWidget* next) {
            auto* files = qobject_cast<QFileDialog*>(next);
            if (!files) {
                ADD_FAILURE() << "a " << next->metaObject()->className() << " instead of the save dialog";
                next->close();
                return;
            }
            // Copied out while the save dialog exists. The checks follow after Open has returned,
            // when the dialog is gone.
            suffix = files->defaultSuffix().toStdString();
            filters = files->nameFilters();
            files->selectFile(QStringLiteral("typed"));
            static_cast<QDialog*>(files)->accept();   // QFileDialog's own accept is protected
        });
        click(*dialog, TFusionPlotDlg::kFile);
        // Runs after the save dialog has closed. "typed" has gained the suffix and lost the
        // CrossSections folder, and the record holds the same text at the end.
        EXPECT_EQ(CellText(dialog, TFusionPlotDlg::kFile), "typed.zexf");
        click(*dialog, IDOK);
    });
    EXPECT_EQ(registry.Open(TFusionPlotDlg::kResource, DialogRequest{nullptr, s}), IDOK);
    EXPECT_EQ(suffix, "zexf");
    EXPECT_EQ(filters, QStringList{QStringLiteral("Excitation function files (*.zexf)")});
    EXPECT_EQ(o.fusionPlot.fileName, "typed.zexf");
}

TEST_F(PlainDialogTest, TheFusionPlotModeSwitchesItsControls)
{
    // 100 is not offered as it stands: the cell opens on 128, and OK stores 128 although the test
    // does not touch the number of points.
    o.values.Plot_NP_fusion_plot = 100;
    o.plotRange[TFusionPlotDlg::kEnergyDependenceWord] = 1;   // the caller asks for the energy dependence
    o.plotEnergies[0] = 4.5;
    o.plotEnergies[1] = 12.25;
    Creglage residue(s.options.option, 102, 152, 102);
    TFusionPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), fusionRecords(residue));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Fusion cross-section plot");
    EXPECT_TRUE(IsChecked(&dialog, TFusionPlotDlg::kEnergyDependence));
    EXPECT_EQ(CellText(&dialog, TFusionPlotDlg::kPoints), "128");
    EXPECT_EQ(CellText(&dialog, TFusionPlotDlg::kLowestEnergy), "4.5");
    EXPECT_EQ(CellText(&dialog, TFusionPlotDlg::kHighestEnergy), "12.25");
    // The ids 18210 to 18213 run in step with the stored quantity: 18213, clicked further down,
    // leaves 18213 - 18210 = 3 in the quantity word.
    EXPECT_TRUE(IsChecked(&dialog, 18212));   // "Center of mass energy" each time
    EXPECT_EQ(CellText(&dialog, TFusionPlotDlg::kEnergyLabel), "Center of mass energy");
    // Energy dependence: the chain controls wait.
    for (const int id : {7150, 7157, 7053, 7191, 3661})
        EXPECT_FALSE(enabled(dialog, id)) << id;
    for (const int id : {7198, 7199, 7284, 18210})
        EXPECT_TRUE(enabled(dialog, id)) << id;

    // The file is written only for the residue with the energy dependence.
    click(dialog, TFusionPlotDlg::kCreateFile);
    EXPECT_TRUE(enabled(dialog, TFusionPlotDlg::kFile));
    // Without a residue, its name, the one-barn switch and both file controls are disabled.
    // Choosing the residue again must bring them back, as the one-barn switch is clicked later.
    click(dialog, TFusionPlotDlg::kResidualNo);
    for (const int id : {TFusionPlotDlg::kResidue, TFusionPlotDlg::kOneBarn, TFusionPlotDlg::kCreateFile,
                         TFusionPlotDlg::kFile})
        EXPECT_FALSE(enabled(dialog, id)) << id;
    click(dialog, TFusionPlotDlg::kResidualYes);

    // Fixed energy: the chains are asked instead.
    click(dialog, TFusionPlotDlg::kFixedEnergy);
    for (const int id : {7198, 7199, 7284, 18210, 7282})
        EXPECT_FALSE(enabled(dialog, id)) << id;
    for (const int id : {7150, 7157, 7053, 7191, 3661})
        EXPECT_TRUE(enabled(dialog, id)) << id;
    // Back to the energy dependence, because the controls used next are disabled at fixed energy.
    click(dialog, TFusionPlotDlg::kEnergyDependence);

    click(dialog, 18213);
    EXPECT_EQ(CellText(&dialog, TFusionPlotDlg::kEnergyLabel), "Excitation energy");
    click(dialog, TFusionPlotDlg::kOneBarn);
    type(dialog, TFusionPlotDlg::kHighestEnergy, "30");
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    const s_plot_range& r = o.plotRange;
    EXPECT_EQ(r[TFusionPlotDlg::kEnergyDependenceWord], 1);
    EXPECT_EQ(r[TFusionPlotDlg::kResidualWord], 1);
    EXPECT_EQ(r[TFusionPlotDlg::kOneBarnWord], 1);
    EXPECT_EQ(r[TFusionPlotDlg::kQuantityWord], 3);
    // The file switch was clicked once, near the start. It keeps its state while it is disabled by
    // the missing residue and by the fixed energy.
    EXPECT_EQ(r[TFusionPlotDlg::kFileWord], 1);
    EXPECT_DOUBLE_EQ(o.plotEnergies[1], 30.0);
    EXPECT_EQ(o.values.Plot_NP_fusion_plot, 128);
    // Besides the words for this plot, OK leaves the mode and the one-barn switch in the memory
    // from which a later dialog opens.
    EXPECT_EQ(o.plotTypeMemory.energyDependence, 1);
    EXPECT_EQ(o.plotTypeMemory.oneBarn, 1);
}

TEST_F(PlainDialogTest, TheFissionAndBreakupCurvesNeedTheirEvaporationChannels)
{
    struct Row { const char* what; short fission, breakup; bool offered; };
    const Row rows[] = {
        {"both channels on", 1, 1, true},
        {"fission only", 1, 0, true},
        {"break-up only", 0, 1, true},
        {"both off: the remembered switch is cleared", 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        o.values.EvaporationChannelSwitches[kChannelFission] = row.fission;
        o.values.EvaporationChannelSwitches[kChannelBreakup] = row.breakup;
        // Set for each row because OK writes the switch back, so a row that ends with it cleared
        // would otherwise affect the next one.
        o.fusionPlot.showFissionBreakup = true;
        o.plotRange[TFusionPlotDlg::kEnergyDependenceWord] = 1;
        Creglage residue(s.options.option, 102, 152, 102);
        TFusionPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), fusionRecords(residue));
        dialog.show();
        EXPECT_EQ(enabled(dialog, TFusionPlotDlg::kShowFissionBreakup), row.offered);
        EXPECT_EQ(IsChecked(&dialog, TFusionPlotDlg::kShowFissionBreakup), row.offered);
        // Through the chains and back: the mode switch does not offer it again.
        click(dialog, TFusionPlotDlg::kFixedEnergy);
        EXPECT_FALSE(enabled(dialog, TFusionPlotDlg::kShowFissionBreakup));
        click(dialog, TFusionPlotDlg::kEnergyDependence);
        // Two conditions meet here: the mode must be energy dependence and at least one of the two
        // channels must be on. A mode switch that looked at the mode alone would enable the
        // control in the last row.
        EXPECT_EQ(enabled(dialog, TFusionPlotDlg::kShowFissionBreakup), row.offered);
        click(dialog, IDOK);
        EXPECT_EQ(dialog.result(), IDOK);
        // With both channels off, OK replaces the true set above with false. In the other rows the
        // switch comes through the mode changes still checked.
        EXPECT_EQ(o.fusionPlot.showFissionBreakup, row.offered);
    }
}

namespace {

// The sample set-up with the installation's tables: the fusion-fission quantities need masses.
struct InstalledDialogTest : ::testing::Test, Driving {
    test::InstalledSession installed;
    Session& s = installed.state();
    Options& o = s.options;
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    // The same records as in the plain fixture. The two fixtures share no session base, so each
    // builds them from its own options.
    FusionPlotRecords fusionRecords(Creglage& residue) { return {residue, o.fusionPlot, o.values.Plot_NP_fusion_plot}; }
};

} // namespace

TEST_F(InstalledDialogTest, FusionFissionShowsTheStageOnlyForTheChains)
{
    ASSERT_NE(s.lineSetup.fusion, nullptr);
    // The remembered mode decides how the dialog opens here, since the caller's range word is not
    // set: 0 selects the fixed energy.
    o.plotTypeMemory.energyDependence = 0;
    Creglage residue(s.options.option, 102, 152, 102);
    TFusFissionPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o),
                              fusionRecords(residue), calculated(s));
    dialog.show();
    QApplication::processEvents();
    // A calculation that was interrupted would have closed the dialog by now, as in the ESC tests,
    // and the clicks below would prove nothing.
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Fusion-Fission cross section plot");
    EXPECT_TRUE(IsChecked(&dialog, TFusionPlotDlg::kFixedEnergy));
    EXPECT_TRUE(shown(dialog, kFinalCS));
    expectDrawn(dialog, "plot-type-TFusFissionPlotDlg",
                {TFusFissionPlotDlg::kFusionFissionCS, TFusFissionPlotDlg::kBarrier, kFinalCS,
                 TFusionPlotDlg::kFixedEnergy});
    // The choice between initial and final cross section belongs to the chains, so it is hidden
    // for the energy dependence. The test returns to the fixed energy before it clicks the initial
    // one.
    click(dialog, TFusionPlotDlg::kEnergyDependence);
    EXPECT_FALSE(shown(dialog, kFinalCS));
    click(dialog, TFusionPlotDlg::kFixedEnergy);
    click(dialog, kInitialCS);
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[kFissionStageWord], 1);
    EXPECT_EQ(o.plotRange[TFusionPlotDlg::kEnergyDependenceWord], 0);
    // The fusion-fission dialog makes the name with _FF_, where the fusion dialog puts _FR_. The
    // name is stored although no file was asked for.
    EXPECT_NE(o.fusionPlot.fileName.find("_FF_"), std::string::npos);
}

TEST_F(PlainDialogTest, TheDataSetListsAndAllMethods)
{
    // Dimension 0 means curves. The last constructor argument, also 0, selects the quantity and is
    // the index used in the remembered data sets, as the final check on dataSetFirst[0] shows.
    o.plotDimension = 0;
    TPlotCS2DB_Dlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), o.paths, 0);
    dialog.show();
    auto* first = FindControl<QComboBox>(&dialog, TPlotCS2DB_Dlg::kFirstList);
    ASSERT_NE(first, nullptr);
    // rfind with start position 0 returns 0 exactly when the text begins with the given prefix, so
    // the rest of the entry does not matter.
    EXPECT_EQ(first->itemText(0).toStdString().rfind("Database: ", 0), 0u);
    EXPECT_EQ(first->itemText(2).toStdString().rfind("Calculation: ", 0), 0u);
    // One chain (82 to 82), one-dimensional, one data set: "All methods" is offered.
    ASSERT_EQ(first->count(), 6);
    EXPECT_EQ(first->itemText(5), "All methods");
    first->setCurrentIndex(5);
    EXPECT_FALSE(shown(dialog, TPlotCS2DB_Dlg::kSecondList));
    // Several chains: gone, and the entry before it selected.
    type(dialog, 7157, "90");
    // Typing 90 makes the range 82 to 90. The last entry, index 5, is removed while it is
    // selected, so the selection moves to index 4, and that is the value stored on OK.
    EXPECT_EQ(first->count(), 5);
    EXPECT_EQ(first->currentIndex(), 4);
    // Curves: no colour-scale source, no file buttons.
    EXPECT_FALSE(enabled(dialog, TPlotCS2DB_Dlg::kInternalSource));
    EXPECT_FALSE(shown(dialog, TPlotCS2DB_Dlg::kIsoFile));
    EXPECT_EQ(CellText(&dialog, TPlotCS2DB_Dlg::kExtrapolated),
              "Show extrapolated values based on selected LDM for missing data in databases");
    click(dialog, TPlotCS2DB_Dlg::kDifference);
    EXPECT_TRUE(shown(dialog, TPlotCS2DB_Dlg::kSecondList));
    FindControl<QComboBox>(&dialog, TPlotCS2DB_Dlg::kDecayFilter)->setCurrentIndex(4);
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[TPlotCS2DB_Dlg::kDifferenceWord], 1);
    EXPECT_EQ(o.plotRange[TPlotCS2DB_Dlg::kFirstWord], 4);
    // The second data set and the check box are not touched by the test: 2 and 1 are the values
    // the dialog opened with.
    EXPECT_EQ(o.plotRange[TPlotCS2DB_Dlg::kSecondWord], 2);
    EXPECT_EQ(o.plotRange[TPlotCS2DB_Dlg::kCheckWord], 1);
    EXPECT_EQ(o.plotRange[TPlotCS2DB_Dlg::kFilterWord], 4);
    EXPECT_EQ(o.plotTypeMemory.dataSetFirst[0], 4);
}

TEST_F(PlainDialogTest, HalfLivesInDifferenceModeShowOnlyTheCompilations)
{
    // -777 is a value the dialog would not store by itself. The extrapolation box is hidden for
    // this quantity, and finding the number unchanged after OK shows that the word was left alone.
    o.plotRange[TPlotCS2DB_Dlg::kCheckWord] = -777;   // the caller has no use for the check box
    o.plotTypeMemory.dataSetDifference[2] = 1;
    TPlotCS2DB_Dlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), o.paths, 2);
    dialog.show();
    EXPECT_EQ(CellText(&dialog, TPlotCS2DB_Dlg::kOneDataSet), "Exper,Beta,Alpha,Proton");
    // In difference mode the first data set is fixed and shown as text, so its list is hidden
    // while the second list stays open to choice.
    EXPECT_FALSE(shown(dialog, TPlotCS2DB_Dlg::kFirstList));
    EXPECT_TRUE(shown(dialog, TPlotCS2DB_Dlg::kSecondList));
    EXPECT_FALSE(shown(dialog, TPlotCS2DB_Dlg::kExtrapolated));
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[TPlotCS2DB_Dlg::kCheckWord], -777);
}

TEST_F(PlainDialogTest, AMapFromOutsideFilesNeedsReadableFiles)
{
    test::TempDir folder;
    o.paths.userFolder = folder.path().string() + "/";
    // Neither file exists yet in the fresh temporary folder. The names are completed to its bin
    // folder, as the message caption below shows, while the cell shows the name without extension.
    o.paths.isotopeStatusFile = "missing.iso";
    o.paths.decayModeListFile = "none.isolist";
    // Dimension 1 is a map, for which the colour-scale source can be chosen. The remembered source
    // 1 means outside files, so the file buttons are visible from the start.
    o.plotDimension = 1;
    o.plotTypeMemory.colourSource = 1;
    TPlotCS2DB_Dlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), o.paths, 0);
    dialog.show();
    EXPECT_TRUE(enabled(dialog, TPlotCS2DB_Dlg::kOutsideSource));
    EXPECT_TRUE(shown(dialog, TPlotCS2DB_Dlg::kIsoFile));
    EXPECT_EQ(CellText(&dialog, TPlotCS2DB_Dlg::kIsoFile), "missing");
    click(dialog, IDOK);
    // The check stops at the first file that cannot be opened: both are missing, yet there is one
    // message. The dialog stays open, so the user can choose another file and press OK again.
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "Can't open ISO-file!");
    EXPECT_EQ(hooks.messages[0].caption, (folder.path() / "bin" / "missing.iso").string());
    EXPECT_TRUE(dialog.isVisible());

    // A readable table of nuclides and a missing description: the second box.
    test::WriteFile(folder.path() / "bin" / "missing.iso", "0000\n0110\n");
    click(dialog, IDOK);
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[1].text, "Can't open ISOLIST-file!");
    EXPECT_TRUE(dialog.isVisible());
    test::WriteFile(folder.path() / "bin" / "none.isolist", "; codes\n");
    // With both files readable the same click is accepted. The dialog was not rebuilt in between,
    // so the files are looked up at each OK.
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[TPlotCS2DB_Dlg::kSourceWord], 1);
}

TEST_F(InstalledDialogTest, FusionFissionPropertiesComputeTheReactionFirst)
{
    ASSERT_NE(s.lineSetup.fusion, nullptr);
    // Mode 2 must neither influence this dialog nor survive it: the check at the end expects 0.
    o.plotRange[kFissionModeWord] = 2;   // left by another plot
    o.plotRange[kFissionPropertyWord] = 3;
    o.plotRange[kFissionFragmentsWord] = 1;
    TFusFissionTKEPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), calculated(s));
    dialog.show();
    QApplication::processEvents();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Fission TKE  &  post-scission emitted nucleons plots");
    ASSERT_FALSE(hooks.progressCaptions.empty());
    EXPECT_EQ(hooks.progressCaptions[0], "Fusion-Fission");
    // The barrier handed on is that of the compound nucleus (57Cr here), which is what fissions, not the
    // beam's; a compound this light has a barrier of tens of MeV.
    const C_fusion_compound& compound = *s.lineSetup.fusion;
    // The beam is used for a counter-check. Its barrier is computed with the same factor and mode
    // from the options, so a difference can come from the nucleus alone.
    const Cproj& beam = *s.lineSetup.projectile;
    const s_option& opt = o.option;
    const double compoundBarrier = FissionBarrier(compound.GetA(), compound.GetZ(), 0, opt.FissionBarrier_Factor,
                                                  opt.FissionBarrier_Mode, false);
    EXPECT_DOUBLE_EQ(dialog.energies()[4], compoundBarrier);
    EXPECT_NE(dialog.energies()[4], FissionBarrier(beam.GetA(), beam.GetZ(), 0, opt.FissionBarrier_Factor,
                                                opt.FissionBarrier_Mode, false));
    EXPECT_GT(dialog.energies()[4], 20.0);
    // Zero is allowed for the cross section, unlike in the uranium test, because a light compound
    // with such a high barrier may hardly fission.
    EXPECT_GE(dialog.energies()[2], 0.0);
    EXPECT_EQ(CellText(&dialog, 7366), "Kinetic energy in CMS (final fragment(s))");
    EXPECT_TRUE(IsChecked(&dialog, kFirstProperty + 3));
    EXPECT_EQ(CellText(&dialog, 7060), "<dN_in>;  A=const");
    // Offset 6 from the first property selects <dN_out>, as offset 3 selected <dN_in> above, and
    // the offset is again what OK stores.
    click(dialog, kFirstProperty + 6);
    EXPECT_EQ(CellText(&dialog, 7061), "<dN_out>;  N=const");
    click(dialog, IDOK);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.plotRange[kFissionModeWord], 0);
    EXPECT_EQ(o.plotRange[kFissionPropertyWord], 6);
    EXPECT_EQ(o.plotRange[kFissionFragmentsWord], 1);
}

TEST_F(InstalledDialogTest, EscDuringTheFusionFissionCalculationEndsLikeCancel)
{
    ASSERT_NE(s.lineSetup.fusion, nullptr);
    // The calculation receives its energies by reference and may have written some before the key
    // was noticed. The comparison at the end shows that this happened in the dialog's own copy and
    // not in the session's record.
    const s_plot_energies before = o.plotEnergies;
    hooks.escapeAtPoll = 1;
    TFusFissionTKEPlotDlg dialog(nullptr, PlotTypeSetupOf(s), PlotTypeRecordsOf(o), calculated(s));
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(o.plotEnergies, before);
}
