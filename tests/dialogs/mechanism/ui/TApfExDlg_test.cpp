// The excitation-energy dialog as the user meets it, for 48Ca on beryllium: the model displays, the cells
// each model unlocks, thermalization, the working values that only an accepted OK writes, and Cancel.
#include "dialogs/mechanism/ui/TApfExDlg.h"

#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucleus_dialog_fixture.h"
#include "press_button.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "reaction_fixture.h"
#include "reactions/prefragment/Fireball.h"

#include "dialogs/mechanism/ui/mechanism_registrations.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "support/sample_document.h"
#include "views/nucleus_choice.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <memory>
#include <string>

using namespace zefo;
using test::press;
using test::typeOver;

namespace {

class ExcitationDialogTest : public test::NucleusDialogTest {
protected:
    Options& options() { return state().options; }
    std::unique_ptr<TApfExDlg> open()
    {
        TApfExDlg::Services services;
        services.userFireball = &fireball;
        services.partners = [] { return CurrentReactionPartners(); };
        services.reactionText = "48Ca + Be";
        auto dlg = std::make_unique<TApfExDlg>(nullptr, state().options, state().lineSetup, nucleus, 10,
                                               &result, services);
        dlg->show();
        return dlg;
    }
    bool readOnly(TApfExDlg& dlg, int id) { return dlg.control<QLineEdit>(id)->isReadOnly(); }
    double shown(TApfExDlg& dlg, int id) { return std::stod(CellText(&dlg, id)); }

    test::ReactionInForce reaction{state(), 20, 28, 140.0, 4};
    Fireball fireball{FireballParameters{}};
    Celement nucleus{20, 28, 0, 1};   // the projectile
    int result = -1;
};

} // namespace

TEST_F(ExcitationDialogTest, TheProjectileCountsOneAbradedNucleon)
{
    auto dlg = open();
    EXPECT_EQ(CellText(dlg.get(), TApfExDlg::kSigmaA), "9.60");
    EXPECT_EQ(CellText(dlg.get(), TApfExDlg::kReaction), "48Ca + Be");
    EXPECT_EQ(CellText(dlg.get(), TApfExDlg::kCodeExcitation), CellText(dlg.get(), TApfExDlg::kMeanC));   // model C
    typeOver(*dlg, entrycell::kA, "42");   // 42Ca: six abraded nucleons
    EXPECT_NEAR(shown(*dlg, TApfExDlg::kSigmaA), 9.6 * std::sqrt(6.0), 0.006);
    EXPECT_NEAR(shown(*dlg, TApfExDlg::kMeanC), 13.3 * 6.0, 0.006);
    EXPECT_NEAR(shown(*dlg, TApfExDlg::kMeanCoefD) * 6.0, shown(*dlg, TApfExDlg::kMeanD), 0.05);
    dlg->reject();
}

// Each model unlocks its own cells; the friction ("Use Friction" and its two coefficients) acts on every
// model and is never locked.
TEST_F(ExcitationDialogTest, EachModelUnlocksItsCells)
{
    const int modelA[] = {TApfExDlg::kGamma, TApfExDlg::kSigmaCoefA, TApfExDlg::kC1, TApfExDlg::kC2};
    auto dlg = open();
    for (int model = 0; model < 4; ++model) {
        SCOPED_TRACE(model);
        press(*dlg, TApfExDlg::kFirstModel + model);
        EXPECT_EQ(dlg->working().model, model);
        for (const int id : modelA)
            EXPECT_EQ(readOnly(*dlg, id), model != 0) << id;
        EXPECT_TRUE(FindControl(dlg.get(), TApfExDlg::kFriction)->isEnabled());
        EXPECT_FALSE(readOnly(*dlg, TApfExDlg::kFriction1));
        EXPECT_FALSE(readOnly(*dlg, TApfExDlg::kFriction2));
        EXPECT_EQ(readOnly(*dlg, TApfExDlg::kHoleDepth), model != 1);
        EXPECT_EQ(readOnly(*dlg, TApfExDlg::kCB1), model != 2);
        EXPECT_EQ(readOnly(*dlg, TApfExDlg::kSB1), model != 2);
        EXPECT_TRUE(readOnly(*dlg, TApfExDlg::kCB2));
        EXPECT_TRUE(readOnly(*dlg, TApfExDlg::kSB2));
        EXPECT_EQ(readOnly(*dlg, TApfExDlg::kMeanTemperature), model != 3);
        EXPECT_FALSE(readOnly(*dlg, TApfExDlg::kCB0));
        EXPECT_FALSE(readOnly(*dlg, TApfExDlg::kSB0));
        EXPECT_FALSE(readOnly(*dlg, TApfExDlg::kTimeCoefficient));
    }
    dlg->reject();
}

// "Excitation Energy in the code" is what the calculation gives 42S (six nucleons from 48Ca) with each model:
// the geometric model's mean (its friction inside); the hole-energy models' mean with the friction shown
// beside "E_friction =" on top (model C: 79.80 + 48.42 MeV). "Use Friction" acts on each of them.
TEST_F(ExcitationDialogTest, TheCodeExcitationIsTheCalculationsForEveryModel)
{
    nucleus = Celement(16, 26, 0, 1);   // 42S
    auto dlg = open();
    const int means[] = {TApfExDlg::kMeanA, TApfExDlg::kMeanB, TApfExDlg::kMeanC, TApfExDlg::kMeanD};
    for (int model = 0; model < 4; ++model) {
        SCOPED_TRACE(model);
        press(*dlg, TApfExDlg::kFirstModel + model);
        ASSERT_TRUE(FindControl(dlg.get(), TApfExDlg::kFriction)->isEnabled());
        const double friction = shown(*dlg, TApfExDlg::kFrictionEnergy);
        EXPECT_NEAR(friction, 48.42, 0.006);
        const double expected = shown(*dlg, means[model]) + (model == 0 ? 0.0 : friction);
        EXPECT_NEAR(shown(*dlg, TApfExDlg::kCodeExcitation), expected, 0.011);
        if (model == 2) {
            EXPECT_EQ(CellText(dlg.get(), TApfExDlg::kCodeExcitation), "128.22");
        }
        // Without the friction the hole-energy models keep their own mean, the geometric model loses its
        // friction term.
        press(*dlg, TApfExDlg::kFriction);
        EXPECT_EQ(options().values.Excitation_Friction, 0);
        if (model == 0)
            EXPECT_NEAR(shown(*dlg, TApfExDlg::kCodeExcitation), expected - friction, 0.011);
        else
            EXPECT_EQ(CellText(dlg.get(), TApfExDlg::kCodeExcitation), CellText(dlg.get(), means[model]));
        press(*dlg, TApfExDlg::kFriction);
        EXPECT_EQ(options().values.Excitation_Friction, 1);
    }
    dlg->reject();
}

TEST_F(ExcitationDialogTest, ThermalizationShowsItsFactorAndScalesTheCodeExcitation)
{
    nucleus = Celement(16, 26, 0, 1);   // 42S
    auto dlg = open();
    for (const int id : {TApfExDlg::kFactorLine, TApfExDlg::kTimeCoefficient, TApfExDlg::kTimeLabel})
        EXPECT_FALSE(FindControl(dlg.get(), id)->isVisible()) << id;
    press(*dlg, TApfExDlg::kThermalization);
    EXPECT_EQ(options().values.Excitation_Thermalization, 1);
    for (const int id : {TApfExDlg::kFactorLine, TApfExDlg::kTimeCoefficient, TApfExDlg::kTimeLabel})
        EXPECT_TRUE(FindControl(dlg.get(), id)->isVisible()) << id;
    const std::string line = CellText(dlg.get(), TApfExDlg::kFactorLine);
    ASSERT_EQ(line.rfind("Thermalization factor = ", 0), 0u) << line;
    const double factor = std::stod(line.substr(24));
    EXPECT_GT(factor, 0.0);
    EXPECT_LT(factor, 1.0);
    // The factor scales the excitation model C and the friction give together.
    const double plain = shown(*dlg, TApfExDlg::kMeanC) + shown(*dlg, TApfExDlg::kFrictionEnergy);
    EXPECT_NEAR(shown(*dlg, TApfExDlg::kCodeExcitation), plain * factor, 0.006 + 0.005 * plain);
    dlg->reject();
    EXPECT_EQ(options().values.Excitation_Thermalization, 0);
}

// The model, the hole depth, the model C coefficients and the temperature are written by an accepted OK
// only: a refused nucleus keeps the dialog open, and Cancel afterwards leaves them as they were.
TEST_F(ExcitationDialogTest, WorkingValuesOnlyByAnAcceptedOk)
{
    const ProgramOptionValues before = options().values;
    for (const bool valid : {false, true}) {
        SCOPED_TRACE(valid ? "valid nucleus" : "invalid nucleus");
        hooks.messages.clear();
        auto dlg = open();
        press(*dlg, TApfExDlg::kFirstModel + 1);
        typeOver(*dlg, TApfExDlg::kHoleDepth, "33");
        press(*dlg, TApfExDlg::kFirstModel + 3);
        typeOver(*dlg, TApfExDlg::kMeanTemperature, "9");
        typeOver(*dlg, TApfExDlg::kCB0, "2");
        typeOver(*dlg, TApfExDlg::kGamma, "1.2");   // read-only under D: nothing changes
        dlg->control<QCheckBox>(TApfExDlg::kMakeDefault)->setChecked(true);
        if (!valid)
            typeOver(*dlg, entrycell::kA, "3");   // 3Ca does not exist as an entry
        dlg->accept();
        const ProgramOptionValues& v = options().values;
        if (!valid) {
            EXPECT_TRUE(dlg->isVisible());
            ASSERT_FALSE(hooks.messages.empty());
            EXPECT_EQ(hooks.messages[0].caption, "Check cells!");
            dlg->reject();
            EXPECT_EQ(v.Excitation_Method, before.Excitation_Method);
            EXPECT_EQ(v.Excitation_Hole_Depth, before.Excitation_Hole_Depth);
            EXPECT_EQ(v.Excitation_MeanTemperature, before.Excitation_MeanTemperature);
            EXPECT_EQ(v.Excitation_EnergyCoef_CB0, before.Excitation_EnergyCoef_CB0);
            EXPECT_FALSE(IsGroupMarked(options(), *OptionGroupOfKey("Excitation", "Method")));
        } else {
            EXPECT_FALSE(dlg->isVisible());
            EXPECT_EQ(v.Excitation_Method, 3);
            EXPECT_EQ(v.Excitation_Hole_Depth, 33.0);
            EXPECT_EQ(v.Excitation_MeanTemperature, 9.0);
            EXPECT_EQ(v.Excitation_EnergyCoef_CB0, 2.0);
            EXPECT_TRUE(IsGroupMarked(options(), *OptionGroupOfKey("Excitation", "Method")));
        }
    }
}

TEST_F(ExcitationDialogTest, CancelPutsBackTheFireballSettings)
{
    auto dlg = open();
    press(*dlg, TApfExDlg::kFirstModel);   // model A unlocks its cells
    typeOver(*dlg, TApfExDlg::kGamma, "1.5");
    typeOver(*dlg, TApfExDlg::kC1, "-2");
    typeOver(*dlg, TApfExDlg::kFriction1, "3");
    typeOver(*dlg, TApfExDlg::kSigmaCoefA, "5");
    press(*dlg, TApfExDlg::kFriction);
    press(*dlg, TApfExDlg::kGeometric);
    const FireballParameters typed{0, 0, 3e-22, 5.0, -2.0, 2.5, 0, 3.0, 0.0, 1.5};
    EXPECT_EQ(FireballParametersFromOptions(options().values), typed);
    EXPECT_EQ(CellText(dlg.get(), TApfExDlg::kFrictionEnergy), " ");
    dlg->reject();
    EXPECT_EQ(FireballParametersFromOptions(options().values), FireballParameters{});
    EXPECT_EQ(fireball.Parameters(), FireballParameters{});
    EXPECT_EQ(options().values.Excitation_Method, 2);   // the model chosen is not written by Cancel
}

// Plot draws every model as the calculation takes it, as "Excitation Energy in the code" beside it does: on
// the sample document (48Ca on Be), for 42S, the mean excitation of the chosen model over the prefragment
// mass meets the code excitation at A = 42, the hole-energy models B-D with the spectator's friction on top
// (model C: 79.80 + 48.42 MeV), and so does the mean of its distribution at the nucleus.
TEST(ExcitationDialogOnTheSample, ThePlotShowsTheCodeExcitationOfEveryModel)
{
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped{hooks};
    ASSERT_TRUE(test::ReadSampleDocument(session));
    DialogRegistry registry;
    RegisterMechanismSettingsDialogs(registry);
    Creglage asked(session.options.option, 16, 26, 16);   // 42S
    NucleusChoice choice;
    choice.nucleus = &asked;
    choice.mode = 10;
    std::unique_ptr<Dialog> dlg(registry.Make(TApfExDlg::kResource, {nullptr, session, 10, &choice}));
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    for (int model = 0; model < 4; ++model) {
        SCOPED_TRACE(model);
        press(*dlg, TApfExDlg::kFirstModel + model);
        const double code = std::stod(CellText(dlg.get(), TApfExDlg::kCodeExcitation));
        if (model == 2) {
            EXPECT_EQ(CellText(dlg.get(), TApfExDlg::kCodeExcitation), "128.22");
        }
        press(*dlg, TApfExDlg::kPlot);
        const QList<TGraph*> graphs = dlg->findChildren<TGraph*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(graphs.size(), 1);
        TGraph* graph = graphs.front();

        const TMyPlot& energies = *graph->Plot(1);   // "Ex.Energy as f(Apref)"
        ASSERT_EQ(energies.dataSets.size(), 4u);
        const distribution2& mean = *energies.dataSets[static_cast<std::size_t>(model)].data;
        ASSERT_DOUBLE_EQ(mean.GetGridX(41), 42.0);
        EXPECT_NEAR(mean.GetBin(41), code, 0.005);

        const TMyPlot& distributions = *graph->Plot(0);   // "Ex.Energy distribution" at the nucleus
        ASSERT_EQ(distributions.dataSets.size(), 4u);
        EXPECT_NEAR(distributions.dataSets[static_cast<std::size_t>(model)].data->Mean(), code, 0.03 * code);
        delete graph;
    }
    dlg->reject();
}
