// The prefragment and evaporation settings as the user meets them: live settings and what Cancel puts back,
// the floors of the break-up cells, protected channels, the evaporation mode, the warnings of OK, the
// nucleus cells that OK never applies, the fission-barrier settings on the second fragment record, and the
// prefragment panel that follows a burst of typing once.
#include "dialogs/mechanism/ui/TApfDlg.h"

#include "beamline/LineSetup.h"
#include "dialogs/mechanism/ui/mechanism_registrations.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucleus_dialog_fixture.h"
#include "press_button.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ui_test_support.h"
#include "reaction_fixture.h"
#include "reactions/prefragment/Fireball.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "views/nucleus_choice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QTest>

#include <memory>
#include <string>

using namespace zefo;
using test::press;
using test::typeOver;

namespace {

class ApfDialogTest : public test::NucleusDialogTest {
protected:
    Options& options() { return state().options; }
    std::unique_ptr<TApfDlg> open(bool evaporationOnly = false, TApfDlg::Services services = {})
    {
        auto dlg = std::make_unique<TApfDlg>(nullptr, state().options, state().lineSetup, nucleus, 10,
                                             &result, evaporationOnly, std::move(services));
        dlg->show();
        return dlg;
    }
    bool enabled(QWidget& dlg, int id) { return FindControl(&dlg, id)->isEnabled(); }

    Celement nucleus{20, 28, 0, 1};   // 48Ca
    int result = -1;
};

const short* switches(Options& o) { return o.values.EvaporationChannelSwitches; }

} // namespace

TEST_F(ApfDialogTest, CancelPutsBackEveryLiveSettingAndNeverWritesTheDimension)
{
    options().values.Evaporation_Mode_manual = 1;
    options().values.Evaporation_ProtectedChannels = 0;
    const ApfKeptSettings before = KeepApfSettings(options());
    auto dlg = open();
    press(*dlg, TApfDlg::kFirstChannel + kChannelDeuteron);
    press(*dlg, TApfDlg::kFirstChannel + kChannel1n);
    typeOver(*dlg, TApfDlg::kDeltaEvaporation, "10");
    typeOver(*dlg, TApfDlg::kDR, "3.5");
    typeOver(*dlg, TApfDlg::kT150, "6.5");
    typeOver(*dlg, TApfDlg::kBeta, "4");
    press(*dlg, TApfDlg::kKramers);
    press(*dlg, TApfDlg::kFirstStateDensity);
    press(*dlg, TApfDlg::kMethodB);
    dlg->control<QComboBox>(TApfDlg::kDimension)->setCurrentIndex(4);
    EXPECT_EQ(switches(options())[kChannelDeuteron], 1);
    EXPECT_EQ(switches(options())[kChannel1n], 0);
    EXPECT_EQ(options().values.Evaporation_DeltaOddEven, 10.0);
    EXPECT_EQ(options().values.Evaporation_R_Evaporation, 3.5);
    EXPECT_EQ(options().option.Evaporation_BreakupTemperature150, 6.5);
    EXPECT_EQ(options().option.Evaporation_DissipationBeta, 4.0);
    EXPECT_EQ(options().option.Evaporation_DissipationKramers, 1);
    EXPECT_EQ(options().values.Evaporation_State_density_mode, 0);
    EXPECT_EQ(options().values.Evaporation_MethodSearchApf, 1);
    dlg->reject();
    EXPECT_EQ(KeepApfSettings(options()), before);
    EXPECT_EQ(options().values.Evaporation_NPevaporation, 32);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(ApfDialogTest, BreakupCellsKeepTheirFloors)
{
    auto dlg = open();
    const struct {
        int cell;
        const char* typed;
        double stored;
    } rows[] = {{TApfDlg::kDiffuseness, "0", 0.001}, {TApfDlg::kT050, "0", 0.01},
                {TApfDlg::kT250, "", 0.01},           {TApfDlg::kDiffuseness, "0.2", 0.2}};
    const auto stored = [this](int cell) {
        const s_option& o = options().option;
        return cell == TApfDlg::kDiffuseness ? o.Evaporation_BreakupDiffuseness
               : cell == TApfDlg::kT050     ? o.Evaporation_BreakupTemperature050
                                            : o.Evaporation_BreakupTemperature250;
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        typeOver(*dlg, r.cell, r.typed);
        if (!*r.typed)
            dlg->control<QLineEdit>(r.cell)->clear();
        EXPECT_EQ(stored(r.cell), r.stored);
    }
    dlg->reject();
}

TEST_F(ApfDialogTest, ProtectedModeForcesAndLocksTheEightChannels)
{
    options().values.Evaporation_ProtectedChannels = 0;
    for (short& s : options().values.EvaporationChannelSwitches)
        s = 0;
    hooks.messages.clear();
    auto dlg = open();
    ASSERT_EQ(hooks.messages.size(), 1u);   // the debugging warning of the set-up
    EXPECT_EQ(hooks.messages[0].caption, kNecessaryChannelsCaption);
    press(*dlg, TApfDlg::kProtected);
    const short imposed[kDecayChannelCount] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};
    for (int k = 0; k < kDecayChannelCount; ++k) {
        SCOPED_TRACE(kChannelNames[k]);
        const bool free = k == kChannelDeuteron || k == kChannelTriton || k == kChannelHelion;
        EXPECT_EQ(switches(options())[k], imposed[k]);
        EXPECT_EQ(IsChecked(dlg.get(), TApfDlg::kFirstChannel + k), imposed[k] == 1);
        EXPECT_EQ(enabled(*dlg, TApfDlg::kFirstChannel + k), free);
    }
    EXPECT_TRUE(enabled(*dlg, TApfDlg::kT050));   // break-up and fission on: their cells follow
    EXPECT_TRUE(enabled(*dlg, TApfDlg::kBeta));
    press(*dlg, TApfDlg::kDebugging);
    for (int k = 0; k < kDecayChannelCount; ++k)
        EXPECT_TRUE(enabled(*dlg, TApfDlg::kFirstChannel + k));
    press(*dlg, TApfDlg::kFirstChannel + kChannelBreakup);
    press(*dlg, TApfDlg::kFirstChannel + kChannelFission);
    EXPECT_FALSE(enabled(*dlg, TApfDlg::kT050));
    EXPECT_FALSE(enabled(*dlg, TApfDlg::kDiffuseness));
    EXPECT_FALSE(enabled(*dlg, TApfDlg::kKramers));
    EXPECT_FALSE(enabled(*dlg, TApfDlg::kBeta));
    dlg->reject();
}

TEST_F(ApfDialogTest, TheModeEnablesTheControlsOfManualOrAuto)
{
    options().values.Evaporation_Mode_manual = 1;
    options().values.Evaporation_State_density_mode = 0;
    auto dlg = open();
    EXPECT_TRUE(enabled(*dlg, TApfDlg::kFirstStateDensity));
    EXPECT_TRUE(enabled(*dlg, TApfDlg::kTunnelling));
    EXPECT_FALSE(enabled(*dlg, TApfDlg::kAutoSettings));
    EXPECT_FALSE(enabled(*dlg, TApfDlg::kDeltaEvaporation));   // state density [A]
    EXPECT_TRUE(enabled(*dlg, TApfDlg::kDR));
    EXPECT_EQ(CellText(dlg.get(), TApfDlg::kDR), "5.7");

    press(*dlg, TApfDlg::kAuto);
    EXPECT_EQ(options().values.Evaporation_Mode_manual, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(enabled(*dlg, TApfDlg::kFirstStateDensity + i));
    EXPECT_FALSE(enabled(*dlg, TApfDlg::kTunnelling));
    EXPECT_FALSE(enabled(*dlg, TApfDlg::kDeltaFission));
    EXPECT_TRUE(enabled(*dlg, TApfDlg::kAutoSettings));
    EXPECT_FALSE(enabled(*dlg, TApfDlg::kDR));
    EXPECT_EQ(CellText(dlg.get(), TApfDlg::kDR), " ");
    EXPECT_EQ(options().values.Evaporation_R_Evaporation, 5.7);   // the blank is not read as 0
    dlg->reject();
}

TEST_F(ApfDialogTest, OkWarnsOfMissingChannelsClosesAndNeverAppliesTheTypedNucleus)
{
    options().values.Evaporation_ProtectedChannels = 0;
    options().values.Evaporation_NPevaporation = 2048;
    const Creglage currentBefore = current();
    auto dlg = open();
    EXPECT_EQ(dlg->control<QComboBox>(TApfDlg::kDimension)->currentText(), "32");
    EXPECT_EQ(CellText(dlg.get(), TApfDlg::kZefoMode), "ZEFO mode: Projectile Fragmentation");
    press(*dlg, TApfDlg::kFirstChannel + kChannel1n);
    typeOver(*dlg, entrycell::kA, "40");   // 40Ca: a valid nucleus
    dlg->control<QComboBox>(TApfDlg::kDimension)->setCurrentIndex(0);
    dlg->control<QCheckBox>(TApfDlg::kMakeDefault)->setChecked(true);
    hooks.messages.clear();
    dlg->accept();
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[0].caption, kDimension16Caption);
    EXPECT_EQ(hooks.messages[1].caption, "You are in debug mode!");
    EXPECT_EQ(hooks.messages[1].text, "One of the  necessary channels (n,p,a) is turned off");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), IDOK);
    EXPECT_EQ(options().values.Evaporation_NPevaporation, 16);
    EXPECT_EQ(switches(options())[kChannel1n], 0);
    EXPECT_TRUE(IsGroupMarked(options(), *OptionGroupOfKey("Evaporation", "NPevaporation")));
    EXPECT_TRUE(nucleus.HasZA(48, 20));              // the caller's nucleus
    EXPECT_TRUE(current().HasZA(currentBefore.GetA(), currentBefore.GetZ()));
}

TEST_F(ApfDialogTest, EvaporationOnlyHidesTheNucleusCellsAndThePanel)
{
    auto dlg = open(true);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Evaporation calculations settings");
    EXPECT_FALSE(FindControl(dlg.get(), entrycell::kA)->isVisible());
    EXPECT_FALSE(FindControl(dlg.get(), TApfDlg::kMassA)->isVisible());
    EXPECT_EQ(FindControl<QLabel>(dlg.get(), TApfDlg::kFirstChannelLabel + kChannelBreakup)->text(), "Bk-up");
    dlg->reject();
}

namespace {

// Waits until the panel has been refreshed `count` times (a loaded machine may run the queued refresh
// late), then two refresh delays more, so that a second refresh of the same burst would have come.
void settle(TApfDlg& dlg, int count)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.panelRefreshCount() >= count; }, test::kPatience_ms))
        << "the panel is refreshed " << count << " times";
    QTest::qWait(2 * TApfDlg::kRefreshDelay_ms + 50);
}

} // namespace

// The panel follows the cells once per burst of typing: two searches on the fixed fireball, each column as
// the search alone gives it.
TEST_F(ApfDialogTest, PanelFollowsABurstOfTypingOnce)
{
    test::ReactionInForce reaction(state(), 20, 28, 140.0, 4);
    Fireball fixed(kFixedFireballParameters);
    int crossSections = 0;
    TApfDlg::Services services;
    services.fixedFireball = &fixed;
    services.partners = [] { return CurrentReactionPartners(); };
    services.crossSection = [&crossSections](int, int) {
        ++crossSections;
        return 1.5e-3;
    };
    nucleus = Celement(16, 26, 0, 1);   // 42S
    auto dlg = open(false, services);
    settle(*dlg, 1);
    EXPECT_EQ(dlg->panelRefreshCount(), 1);
    EXPECT_EQ(CellText(dlg.get(), TApfDlg::kCrossSection), "1.50e-03");
    const std::string firstMass = CellText(dlg.get(), TApfDlg::kMassA);
    EXPECT_FALSE(firstMass.empty());
    EXPECT_GE(std::stod(firstMass), 42.0);
    EXPECT_GT(dlg->PrefragmentMassEstimate(), 41.9);

    typeOver(*dlg, entrycell::kA, "40");   // 4S (bad), then 40S: one burst
    settle(*dlg, 2);
    EXPECT_EQ(dlg->panelRefreshCount(), 2);
    EXPECT_EQ(crossSections, 2);
    EXPECT_GE(std::stod(CellText(dlg.get(), TApfDlg::kMassB)), 40.0);
    EXPECT_LE(dlg->PrefragmentMassEstimate(), 40.0);
    test::Screenshot(*dlg, "prefragment-evaporation-dialog-40S");   // for people to look at
    dlg->reject();
}

// The barrier settings work on the second fragment record, a fully stripped copy of the projectile while
// the barrier dialog runs; the current fragment (that record), the setting fragment and the dialog's own
// nucleus are as they were afterwards.
TEST_F(ApfDialogTest, BarrierSettingsWriteTheSecondFragmentOnly)
{
    DialogRegistry registry;
    RegisterMechanismSettingsDialogs(registry);
    LineSetup& setup = state().lineSetup;
    ASSERT_TRUE(setup.projectile);
    ASSERT_TRUE(setup.secondFragment);
    ASSERT_TRUE(setup.settingFragment);
    const Creglage settingBefore = *setup.settingFragment;
    current().SetNucleusFullyStripped(18, 22, 18);   // 40Ar
    const Creglage currentBefore = current();
    int opened = 0;
    bool secondIsProjectile = false;
    registry.Register(TApfDlg::kFissionBarrierDialog, "TFissionBarrierDlg", DialogRegistry::Mode::Modal,
                      [&](const DialogRequest&) -> Dialog* {
                          ++opened;
                          secondIsProjectile = setup.secondFragment->HasZA(setup.projectile->GetA(),
                                                                          setup.projectile->GetZ());
                          return nullptr;
                      });
    Creglage asked(state().options.option, 16, 26, 16);   // 42S
    NucleusChoice choice;
    choice.nucleus = &asked;
    choice.mode = 10;
    std::string cellA;
    test::WhenModalShows([&cellA](QWidget* modal) {
        auto* dlg = dynamic_cast<TApfDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        QTest::mouseClick(dlg->control(TApfDlg::kBarrierSettings), Qt::LeftButton);
        cellA = CellText(dlg, entrycell::kA);
        dlg->reject();
    });
    registry.Open(TApfDlg::kResourcePrefragment, {nullptr, state(), 10, &choice}, "");
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(secondIsProjectile);
    EXPECT_EQ(cellA, "42");
    EXPECT_TRUE(asked.HasZA(42, 16));
    EXPECT_TRUE(setup.settingFragment->HasZA(settingBefore.GetA(), settingBefore.GetZ()));
    EXPECT_TRUE(setup.settingFragment->SameChargeStates(setup.projectile.get(), settingBefore));
    EXPECT_TRUE(current().HasZA(40, 18));
    EXPECT_TRUE(current().SameChargeStates(state().lineSetup.projectile.get(), currentBefore));
}
