// The matter-block dialogs on the fragment separator with a silicon detector put in the line: the
// re-tuning of the spectrometer behind the block (kept by Cancel), the reactions switch that opens the
// block's slits, the Faraday cup's reduced dialog, the block's other dialogs; and the detector's
// calibration and resolution dialog.
#include "beamline/line_in_force.h"
#include "dialogs/materials/ui/TMatDlg.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_M.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "dialogs/materials/ui/TCalibrThickDlg.h"
#include "nucdata/Ctarget.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "support/ui_test_support.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/main_window_commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace zefo;

namespace {

bool shownIn(const QWidget& dlg, int id) { return FindControl(&dlg, id)->isVisible(); }
bool enabledIn(const QWidget& dlg, int id) { return FindControl(&dlg, id)->isEnabled(); }
void clickIn(QWidget& dlg, int id) { FindControl<QAbstractButton>(&dlg, id)->click(); }
void typeIn(QWidget& dlg, int id, const char* value) { FindControl<QLineEdit>(&dlg, id)->setText(value); }

struct MatterBlockDialogTest : ::testing::Test {
    test::SeparatorFixture line;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::RecordingTarget main;
    std::vector<std::pair<int, BLOCK*>> opened;   // what the dialogs opened through the registry
    std::string renameTo;                         // what the general settings do to the block's name

    MatterBlockDialogTest() { SetMainCommandWindow(&main); }
    ~MatterBlockDialogTest() override { SetMainCommandWindow(nullptr); }

    // 100 mg/cm2 of silicon after the block, the line laid out and tuned again.
    BLOCK_M& detectorAfter(BLOCK* after)
    {
        auto* detector = dynamic_cast<BLOCK_M*>(CreateBlock(blockkind::kMaterial, "Si detector", after));
        EXPECT_NE(detector, nullptr);
        detector->Material().SetIngredientZ(0, 14, true);
        detector->Material().SetThickness(100.0, 1);
        line.TuneTo(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
        return *detector;
    }
    std::unique_ptr<TMatDlg> open(BLOCK_M& block, unsigned mode = 0)
    {
        Session& s = line.state();
        BeamLine* l = s.lineSetup.line.get();
        MatterBlockLinks links;
        links.open = [this](int resource, BLOCK& b, QWidget*) {
            opened.emplace_back(resource, &b);
            if (resource == TThicknessBlockDlg::kBlockOptionDialog && !renameTo.empty()) {
                b.SetName(renameTo.c_str(), true);
                return IDOK;
            }
            return IDCANCEL;
        };
        links.tune = [&s](BLOCK& b) { ReferenceMomentumAtBlock(CalculationContextOf(s), b); };
        auto dlg = std::make_unique<TMatDlg>(nullptr, block, mode, MaterialDialogLinksOf(s),
                                             TargetDialogLinks{s.nuclear, s.lineSetup.projectile.get(),
                                                               &l->Optics().beam, nullptr},
                                             std::move(links));
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    bool posted(int command) const { return std::count(main.log.begin(), main.log.end(), command) > 0; }
};

} // namespace

TEST_F(MatterBlockDialogTest, RetuningWaitsForARigidityBlockBehind)
{
    BLOCK_M& last = detectorAfter(line.focalSlits);   // only the cup behind it
    auto dlg = open(last);
    EXPECT_EQ(dlg->windowTitle(), "Si detector");
    EXPECT_TRUE(shownIn(*dlg, TThicknessBlockDlg::kRetune));
    EXPECT_FALSE(enabledIn(*dlg, TThicknessBlockDlg::kRetune));
    EXPECT_TRUE(shownIn(*dlg, TThicknessBlockDlg::kReactions));
    EXPECT_FALSE(shownIn(*dlg, TTargetDlg::kThicknessDefect));   // the calibration dialog holds it
    dlg->reject();

    BLOCK_M& middle = detectorAfter(line.dispersiveSlits);   // D2 behind it
    auto before = open(middle);
    EXPECT_TRUE(enabledIn(*before, TThicknessBlockDlg::kRetune));
    before->reject();
}

TEST_F(MatterBlockDialogTest, RetuningStaysAfterCancelAndTheMainWindowIsTold)
{
    BLOCK_M& detector = detectorAfter(line.dispersiveSlits);
    const Compound material = detector.Material();
    const double d2 = line.D2->GetRigidity();
    auto dlg = open(detector);
    typeIn(*dlg, TThicknessDlg::kThicknessCell0 + (detector.Material().UnitIndex() & 3), "400");
    ASSERT_NE(detector.Material(), material);
    clickIn(*dlg, TThicknessBlockDlg::kRetune);
    const double retuned = line.D2->GetRigidity();
    EXPECT_LT(retuned, d2 * 0.999);   // more silicon in front: slower fragments
    main.log.clear();
    dlg->reject();
    QApplication::processEvents();
    EXPECT_EQ(detector.Material(), material);
    EXPECT_EQ(line.D2->GetRigidity(), retuned);
    EXPECT_TRUE(posted(kCmRefreshSetupPanel));
    EXPECT_TRUE(line.state().windows.DocumentModifiedFlag);
}

TEST_F(MatterBlockDialogTest, ReactionsInTheBlockSwitchItsSlitsOff)
{
    BLOCK_M& detector = detectorAfter(line.dispersiveSlits);
    for (int p = 0; p < 2; ++p)
        detector.Plane(p).Slit().SetUsed(true);
    {
        auto dlg = open(detector);
        EXPECT_FALSE(IsChecked(dlg.get(), TThicknessBlockDlg::kReactions));
        dlg->accept();
        EXPECT_EQ(detector.GetFlag(), 0);
        EXPECT_TRUE(detector.Plane(0).Slit().IsUsed());
    }
    auto dlg = open(detector);
    clickIn(*dlg, TThicknessBlockDlg::kReactions);
    dlg->accept();
    EXPECT_EQ(dlg->result(), IDOK);
    EXPECT_EQ(detector.GetFlag(), 1);
    EXPECT_FALSE(detector.Plane(0).Slit().IsUsed());
    EXPECT_FALSE(detector.Plane(1).Slit().IsUsed());
}

TEST_F(MatterBlockDialogTest, AFaradayCupShowsOnlyItsMaterial)
{
    auto dlg = open(*line.cup, 1);
    EXPECT_FALSE(shownIn(*dlg, TThicknessBlockDlg::kRetune));
    EXPECT_FALSE(shownIn(*dlg, TThicknessBlockDlg::kReactions));
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_FALSE(enabledIn(*dlg, TThicknessDlg::kThicknessCell0 + cell)) << cell;
    EXPECT_FALSE(enabledIn(*dlg, TThicknessDlg::kAngle));
    dlg->reject();
}

TEST_F(MatterBlockDialogTest, TheBlocksOtherDialogsOpenOnIt)
{
    BLOCK_M& detector = detectorAfter(line.dispersiveSlits);
    auto dlg = open(detector);
    clickIn(*dlg, TThicknessBlockDlg::kGeneralSettings);
    EXPECT_EQ(dlg->windowTitle(), "Si detector");   // cancelled: nothing to follow
    renameTo = "Si telescope";
    clickIn(*dlg, TThicknessBlockDlg::kGeneralSettings);
    EXPECT_EQ(dlg->windowTitle(), "Si telescope");
    clickIn(*dlg, TMatDlg::kCalibration);
    const std::vector<std::pair<int, BLOCK*>> expected = {
        {18600, &detector}, {18600, &detector}, {11035, &detector}};
    EXPECT_EQ(opened, expected);
    dlg->reject();
}

TEST_F(MatterBlockDialogTest, CalibrationButtonsOpenTheirRecords)
{
    BLOCK_M& detector = detectorAfter(line.dispersiveSlits);
    std::vector<std::pair<int, std::string>> asked;
    TCalibrThickDlg dlg(nullptr, detector, detector.Material(), [&](BLOCK_M& b, int record, const char* title) {
        EXPECT_EQ(&b, &detector);
        asked.emplace_back(record, title);
        b.GetCalibration(record).SetChannelCoefficients(2.0, 1.0);   // edited in place
        return IDOK;
    });
    dlg.show();
    for (int id : {TCalibrThickDlg::kTofCalibration, TCalibrThickDlg::kEnergyLossCalibration,
                   TCalibrThickDlg::kXCalibration, TCalibrThickDlg::kYCalibration})
        clickIn(dlg, id);
    const std::vector<std::pair<int, std::string>> expected = {{0, "Time of flight"},
                                                               {1, "Energy loss"},
                                                               {2, "X (horizontal space)"},
                                                               {3, "Y (vertical space)"}};
    EXPECT_EQ(asked, expected);
    dlg.reject();
    EXPECT_EQ(detector.GetCalibration(BLOCK_M::kTimeOfFlight).GetAch(), 2.0);   // Cancel keeps the record

    // Through the registry the channel calibration is not built yet: the user is told so.
    DialogRegistry registry;
    Session& s = line.state();
    TCalibrThickDlg viaRegistry(nullptr, detector, detector.Material(), [&](BLOCK_M& b, int record, const char*) {
        return registry.Open(TCalibrThickDlg::kChannelCalibrationDialog, {nullptr, s, record, nullptr, &b});
    });
    viaRegistry.show();
    clickIn(viaRegistry, TCalibrThickDlg::kTofCalibration);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, kNotBuiltCaption);
    EXPECT_EQ(hooks.messages[0].text, NotAvailableText(TCalibrThickDlg::kChannelCalibrationDialog));
    viaRegistry.reject();
}

TEST_F(MatterBlockDialogTest, ResolutionsReachTheLayerOnOkOnly)
{
    BLOCK_M& detector = detectorAfter(line.dispersiveSlits);
    Ctarget& layer = detector.Material();
    layer.SetEnergyResolutionUnit(1);
    layer.SetEnergyResolution(0, 1.5);
    layer.SetEnergyResolution(1, 0.25);
    layer.SetThicknessDefect(2.0, 0);
    const double defect = layer.GetThicknessDefect(0);
    const double tof = layer.GetTofResolution(), y = layer.GetYResolution();
    {
        TCalibrThickDlg dlg(nullptr, detector, layer, {});
        dlg.show();
        EXPECT_TRUE(IsChecked(&dlg, TCalibrThickDlg::kMeV));
        EXPECT_FALSE(shownIn(dlg, TCalibrThickDlg::kEnergyPercent));
        EXPECT_TRUE(shownIn(dlg, TCalibrThickDlg::kEnergyMeV));
        EXPECT_EQ(CellText(&dlg, TCalibrThickDlg::kEnergyMeV), "0.25");
        typeIn(dlg, TCalibrThickDlg::kEnergyMeV, "0.5");
        typeIn(dlg, TCalibrThickDlg::kTof, "0.2");
        typeIn(dlg, 13637, "5");   // the defect in percent
        ASSERT_NE(layer.GetThicknessDefect(0), defect);
        dlg.reject();
        EXPECT_EQ(layer.GetEnergyResolution(1), 0.25);
        EXPECT_EQ(layer.GetTofResolution(), tof);
        EXPECT_EQ(layer.GetThicknessDefect(0), defect);
    }
    TCalibrThickDlg dlg(nullptr, detector, layer, {});
    dlg.show();
    clickIn(dlg, TCalibrThickDlg::kPercent);
    EXPECT_TRUE(shownIn(dlg, TCalibrThickDlg::kEnergyPercent));
    typeIn(dlg, TCalibrThickDlg::kEnergyPercent, "2.5");
    typeIn(dlg, TCalibrThickDlg::kEnergyMeV, "0.75");
    typeIn(dlg, TCalibrThickDlg::kTof, "0.35");
    typeIn(dlg, TCalibrThickDlg::kX, "1.25");
    typeIn(dlg, TCalibrThickDlg::kY, "-3");   // refused by the layer
    dlg.accept();
    EXPECT_EQ(layer.GetEnergyResolutionUnit(), 0);
    EXPECT_EQ(layer.GetEnergyResolution(0), 2.5);
    EXPECT_EQ(layer.GetEnergyResolution(1), 0.75);   // the hidden cell is stored too
    EXPECT_EQ(layer.GetTofResolution(), 0.35);
    EXPECT_EQ(layer.GetXResolution(), 1.25);
    EXPECT_EQ(layer.GetYResolution(), y);
}
