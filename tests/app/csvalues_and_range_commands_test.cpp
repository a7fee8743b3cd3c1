// The user cross-section values and the secondary-reaction range question in the started program: the
// menu item opens the values dialog on the current fragment, and the main window's mechanism check asks
// for the range through its registered dialog and then computes the secondary-reaction curves of it.
#include "app/MainWindowCalculationRun.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "calculators/ui/TLastZ_SR_Dlg.h"
#include "dialogs/fission/ui/TCSDlg.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "session/Session.h"
#include "support/ui_test_support.h"
#include "transport/CalculationState.h"
#include "views/calculation_commands.h"

#include <QAction>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {
constexpr int kMenuUserCrossSections = 18854;
}

TEST(CrossSectionValuesCommand, MenuOpensTheDialogOnTheCurrentFragment)
{
    StartedProgram p;
    const Creglage& current = SelectedFragment(p.session().lineSetup);
    DialogRegistry& dialogs = p.window()->dialogRegistry();
    p.menu().action(kMenuUserCrossSections)->trigger();
    EXPECT_TRUE(p.messages().empty());   // no "not available" box
    auto* dialog = dynamic_cast<TCSDlg*>(dialogs.OpenDialog(TCSDlg::kResource));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->nucleus().GetZ(), current.GetZ());
    EXPECT_EQ(dialog->nucleus().GetN(), current.GetN());
    EXPECT_EQ(p.session().options.calculators.CrossSectionValuesOpen, 1);
    dialog->reject();
    EXPECT_EQ(p.session().options.calculators.CrossSectionValuesOpen, 0);
}

TEST(SecondaryReactionRange, TheCheckComputesTheCurvesOfTheChosenRange)
{
    StartedProgram p;
    Session& s = p.session();
    ASSERT_NE(s.lineSetup.projectile, nullptr);
    s.options.option.Mechanism_Reaction = 0;
    s.options.values.SecReactions_SecondaryReactions = 1;
    s.calculation.abrasionRange.callerMode = 2;   // a sweep that asks once
    const int Zp = s.lineSetup.projectile->GetZ(), Np = s.lineSetup.projectile->GetN();
    const Celement upper(Zp, Np, Zp, 0);
    const Celement lower(Zp - 1, Np - 2, Zp - 1, 0);

    MainWindowCalculationRun run(*p.window());
    CalculationCommands commands(s, run);
    int shown = 0;
    WhenModalShows([&shown, Zp](QWidget* modal) {
        auto* dialog = qobject_cast<TLastZ_SR_Dlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        ++shown;
        EXPECT_EQ(CellText(dialog, RangeDialog::kZ), std::to_string(Zp - 1));
        QTest::mouseClick(dialog->control(RangeDialog::kCalculate), Qt::LeftButton);
    });
    EXPECT_TRUE(commands.CheckMechanismAvailable(upper, lower));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(s.calculation.abrasionRange.callerMode, 3);
    const Base_SR& curves = *s.calculation.secondaryReactions.curves;
    EXPECT_GT(curves.GetCount(), 2);
    EXPECT_FALSE(s.calculation.StopFlag);
    EXPECT_TRUE(p.messages().empty());

    // The nuclei of the range are in the list now: the next check asks nothing.
    EXPECT_TRUE(commands.CheckMechanismAvailable(upper, lower));
    EXPECT_EQ(shown, 1);
}
