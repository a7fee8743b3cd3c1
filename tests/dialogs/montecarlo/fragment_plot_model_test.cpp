// The fragment plot dialog's logic on the break-up 238U -> 132Sn* + 106Mo* at 50 MeV/u: which controls the
// reaction mode, the target material and the plotted fragment leave usable, the systematic excitation
// energies, the expected final nuclei and their probability, the broadening by particle emission and what
// OK writes.
#include "dialogs/montecarlo/fragment_plot_model.h"

#include "dialogs/montecarlo/uranium_break_up.h"
#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "options/Options.h"
#include "options/kinematics_plot_settings.h"
#include "platform/user_hooks.h"
#include "reactions/fission/scission.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zefo;
using M = FragmentPlotModel;

namespace {

using test::kMolybdenum106;
using test::kTin132;

// Each test gets its own installed session, scripted hooks and dialog options. Members are built
// in the order they are declared, so installed must stand before session, which refers into it,
// and hooks before scoped, which registers them. The tests run the model in the dialog's order:
// set the options, build the model, call SetupWindow, then clicks or typed cells, then Ok.
class FragmentPlotModelTest : public ::testing::Test {
protected:
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped{hooks};
    // The model writes its choices back into this record on Ok, so what a test sets here must be
    // in place before model() is called, and it holds the results afterwards.
    s_kinematics_plot_settings options;

    // The two numbers are the excitation energies in MeV of the tin and the molybdenum fragment.
    // The caller owns the result and must keep it alive as long as the model that works on it.
    std::unique_ptr<ReactionCinematiqueDistribution> breakUp(double eC, double eD, bool withMaterial = false)
    {
        return test::UraniumBreakUp(eC, eD, withMaterial);
    }
    // The model works on the caller's k itself: SetupWindow and clicks change its excitations,
    // which the tests read back from k. Mode 2 is the break-up; other modes leave the systematics
    // unusable.
    M model(ReactionCinematiqueDistribution& k, int mode = 2)
    {
        return M(FissionScanContext{session.options, session.nuclear}, options, k, "238U => 132Sn + 106Mo",
                 mode, 0);
    }
};

} // namespace

TEST_F(FragmentPlotModelTest, OnlyABreakUpOffersSystematicExcitations)
{
    // Mode 2 is the only one expected to offer the systematics. Kinematics, options and model are
    // made anew in each pass, because SetupWindow changes k and Ok changes options; a value left
    // by one mode would otherwise reach the next.
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        auto k = breakUp(20.0, 15.0);
        options = {};
        M m = model(*k, mode);
        m.SetupWindow();
        const bool breakUpMode = mode == 2;
        EXPECT_EQ(m.Control(M::kTkeSystematics).enabled, breakUpMode);
        EXPECT_EQ(m.Control(M::kTkeManual).enabled, breakUpMode);
        EXPECT_EQ(m.Control(M::kTkePlot).enabled, breakUpMode);
        EXPECT_EQ(m.Control(M::kTkeSystematics).checked, breakUpMode);
        EXPECT_EQ(m.Control(M::kTkeManual).checked, !breakUpMode);
        if (breakUpMode) {
            // The expected text is calculated with the same systematics function and two decimals,
            // so the check follows the formula and not a fixed number.
            EXPECT_EQ(m.Control(M::kSystematicTke).text, StringPrintf("%.2f", WilkinsTKE(kTin132, kMolybdenum106)));
            EXPECT_FALSE(m.Control(M::kCalculatedTke).text.empty());
        } else {
            EXPECT_EQ(m.Control(M::kSystematicTke).text, "");
            EXPECT_EQ(m.Control(M::kCalculatedTke).text, "");
            // The calculator's excitations stay.
            EXPECT_EQ(m.Control(M::kFragmentExcitation).text, "20");
            EXPECT_EQ(m.Control(M::kResidualExcitation).text, "15");
        }
        m.Ok();
        // The record keeps the source of the excitations as 0 for systematics and 1 for manual, in
        // step with the two radio buttons checked above.
        EXPECT_EQ(options.dialogOption1, breakUpMode ? 0 : 1);
    }
}

TEST_F(FragmentPlotModelTest, SystematicExcitationsShareTheTotalAndManualBringsTheCalculatorsBack)
{
    session.options.option.Fission_FisTXEmethod = 1;
    auto k = breakUp(20.0, 15.0);
    M m = model(*k);
    m.SetupWindow();
    // Calculated with the model's own context, so that both sides use the same session options. A
    // total of zero would make the sharing check below say little, hence the ASSERT that follows.
    const double txe = FissionTotalExcitation(m.Context(), *k, kTin132, kMolybdenum106);
    ASSERT_GT(txe, 0.0);
    // The fragments' GetKineticEnergy carries the excitation energy here: breakUp's 20 and 15 come
    // back through it further down. Only the sum is checked, not how the total is divided.
    EXPECT_NEAR(k->Ejectile().GetKineticEnergy() + k->Residue().GetKineticEnergy(), txe, 1e-6);
    // The excitation is held in both the laboratory and the centre-of-mass fragment, and the two
    // must stay equal.
    EXPECT_NEAR(k->EjectileCM().GetKineticEnergy(), k->Ejectile().GetKineticEnergy(), 1e-9);
    EXPECT_EQ(m.Control(M::kQValue).text, StringPrintf("%.2f MeV", k->GetQReaction()));

    // SetupWindow has already overwritten 20 and 15 in k, so the model must have kept them to
    // restore them here. One check reads the laboratory ejectile, the other the centre-of-mass
    // residue, so both sets are covered.
    m.Click(M::kTkeManual);
    EXPECT_DOUBLE_EQ(k->Ejectile().GetKineticEnergy(), 20.0);
    EXPECT_DOUBLE_EQ(k->ResidueCM().GetKineticEnergy(), 15.0);
    EXPECT_EQ(m.TkeSource(), 1);
}

TEST_F(FragmentPlotModelTest, ThicknessNeedsATargetMaterialAndTheFinalFragment)
{
    // The last two members are what is expected: stored is targetMode after Ok, radiosEnabled the
    // state of both thickness buttons. Thickness counts only when material and final are both
    // true.
    struct Row { const char* what; bool material; bool final; int stored; bool radiosEnabled; } rows[] = {
        {"no material: stored 0 although the record held 1", false, true, 0, false},
        {"material, final fragment: kept", true, true, 1, true},
        {"material, excited fragment: stored 0", true, false, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto k = breakUp(20.0, 15.0, r.material);
        options = {};
        // Starting from 1 in every row means that a stored 0 can only come from the model dropping
        // the choice, not from the default.
        options.targetMode = 1;
        options.detectorMode = r.final ? 1 : 0;
        M m = model(*k);
        m.SetupWindow();
        EXPECT_EQ(m.Control(M::kThicknessNo).enabled, r.radiosEnabled);
        EXPECT_EQ(m.Control(M::kThicknessYes).enabled, r.radiosEnabled);
        // The target's text carries the thickness in brackets only while it is counted, so looking
        // for " (" shows the choice without fixing the number or its unit.
        const bool thicknessText = m.Control(M::kTarget).text.find(" (") != std::string::npos;
        EXPECT_EQ(thicknessText, r.stored == 1) << m.Control(M::kTarget).text;
        m.Ok();
        EXPECT_EQ(options.targetMode, r.stored);
    }
}

TEST_F(FragmentPlotModelTest, ExcitedFragmentHidesStragglingAndLocksTheAcceptances)
{
    auto k = breakUp(20.0, 15.0, true);
    options.detectorMode = 1;
    options.targetMode = 0;
    M m = model(*k);
    m.SetupWindow();
    // These controls and kStragglingInclusion take turns: the notes and the edit show while the
    // thickness is not counted, the inclusion once it is. For the excited fragment neither group
    // shows.
    const int straggling[] = {M::kStragglingNotes[0], M::kStragglingNotes[1], M::kStragglingNotes[2],
                              M::kStragglingEdit};
    for (const int id : straggling)
        EXPECT_TRUE(m.Control(id).visible) << id;
    EXPECT_FALSE(m.Control(M::kStragglingInclusion).visible);
    m.Click(M::kThicknessYes);
    EXPECT_TRUE(m.Control(M::kStragglingInclusion).visible);
    EXPECT_FALSE(m.Control(M::kStragglingEdit).visible);

    // Thickness was switched on just before, so this also checks that going over to the excited
    // fragment cancels it: Ok below stores targetMode 0, not 1.
    m.Click(M::kPlotExcited);
    for (const int id : straggling)
        EXPECT_FALSE(m.Control(id).visible) << id;
    EXPECT_FALSE(m.Control(M::kStragglingInclusion).visible);
    for (const int id : {M::kEllipse, M::kRectangle, 10641, 10642, 10643, 10644, 10649, 10650,
                         M::kThicknessNo, M::kThicknessYes})
        EXPECT_FALSE(m.Control(id).enabled) << id;
    EXPECT_TRUE(m.Control(10645).enabled);   // the beam's energy spread counts for both fragments
    EXPECT_FALSE(m.Control(10647).enabled);
    m.Ok();
    EXPECT_EQ(options.targetMode, 0);
    EXPECT_EQ(options.detectorMode, 0);
}

TEST_F(FragmentPlotModelTest, FinalNucleusProbabilityAndBroadening)
{
    // Without excitation the fragment stays itself: certain, no broadening. Excited, it loses nucleons: the
    // recoils widen its energy and angle.
    for (const double eC : {0.0, 40.0}) {
        SCOPED_TRACE(eC);
        auto k = breakUp(eC, 0.0);
        options = {};
        options.detectorMode = 1;
        // Mode 0 keeps the calculator's excitation. In mode 2 SetupWindow would replace eC by the
        // systematic value, and the case without excitation would be lost.
        M m = model(*k, 0);
        m.SetupWindow();
        const std::string finalText = m.Control(M::kFragmentFinal).text;
        if (eC == 0.0) {
            EXPECT_EQ(finalText, kTin132.Name());
            EXPECT_EQ(m.Control(M::kFragmentLoss).text, "0");
            EXPECT_EQ(m.EnergyBroadening(), 0.0);
            EXPECT_EQ(m.AngularBroadening(), 0.0);
            EXPECT_EQ(m.Control(M::kEnergyBroadening).text, "0");
        } else {
            // If no nucleon were lost the excited case would test nothing, so the test stops here.
            // The residue and its share are filled in k by the model; the share is a fraction, so
            // 0.5 would be shown as ": 50.0%".
            ASSERT_LT(k->ejectileResidue->GetA(), kTin132.GetA());
            EXPECT_EQ(finalText, k->ejectileResidue->Name() +
                                     StringPrintf(": %.1f%%", 100.0 * k->ejectileResidueShare));
            EXPECT_GT(m.EnergyBroadening(), 0.0);
            // A few MeV/c of recoil on a 130 u fragment at 50 MeV/u: well under a degree.
            EXPECT_GT(m.AngularBroadening(), 0.01);
            // 17 mrad is about 0.97 degrees, which makes this the one-degree limit.
            EXPECT_LT(m.AngularBroadening(), 17.0);
        }
        m.Ok();
        // Ok stores the calculated broadenings themselves and not the rounded texts of the cells,
        // so they must agree to double precision.
        EXPECT_DOUBLE_EQ(options.energyResolution, m.EnergyBroadening());
        EXPECT_DOUBLE_EQ(options.angleResolution, m.AngularBroadening());
    }
}

TEST_F(FragmentPlotModelTest, OkReadsTheCellsAndTheChoices)
{
    auto k = breakUp(0.0, 0.0);
    options.detectorMode = 1;
    M m = model(*k, 0);
    m.SetupWindow();
    EXPECT_TRUE(m.Control(M::kFirstPlotRadio + 7).checked);   // the default plane
    EXPECT_EQ(m.Control(10641).text, "3000");
    EXPECT_EQ(m.Control(10646).text, "0.1");
    // The button's distance from kFirstPlotRadio is the stored plotKind: button +10 gives 10 after
    // Ok, and the default +7 stands for plane 7.
    m.Click(M::kFirstPlotRadio + 10);
    m.Click(M::kEllipse);
    m.SetText(10641, "12.5");
    m.SetText(10649, "abc");                   // no number: 0
    m.SetText(10650, "1234567890123456789.5"); // only 19 characters are read
    m.Ok();
    EXPECT_EQ(options.plotKind, 10);
    EXPECT_EQ(options.gateShape, 0);
    EXPECT_DOUBLE_EQ(options.acceptanceX, 12.5);
    EXPECT_DOUBLE_EQ(options.energyWindowCentre, 0.0);
    EXPECT_DOUBLE_EQ(options.energyWindowPercent, 1234567890123456789.0);
    // This cell was not touched, so Ok must write its default back unchanged while its neighbour
    // acceptanceX becomes 12.5.
    EXPECT_DOUBLE_EQ(options.acceptanceY, 3000.0);
}
