// The charge-state commands of the menus with the program's own dialogs: the optimum-charge-states
// question opens on the setting fragment through the main window's registry and its "Quit" ends it; the
// optimal-target search's result dialog opens through the registry on what the search hands it.
#include "app/TFrame.h"
#include "app/app_fixture.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "base/missing_value.h"
#include "selection/ui/TCN2chargeDlg.h"
#include "selection/ui/TOptChargeShowResultsDlg.h"
#include "views/nucleus_choice.h"
#include "session/Session.h"
#include "views/calculation_commands.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

TEST(ChargeStateCommands, OptimumChargeStatesOpensOnTheSettingFragment)
{
    StartedProgram p;
    const Creglage& setting = *p.session().lineSetup.settingFragment;
    bool opened = false;
    WhenModalShows([&](QWidget* modal) {
        opened = true;
        EXPECT_NE(qobject_cast<TCN2chargeDlg*>(modal), nullptr);
        EXPECT_EQ(modal->windowTitle(), "Optimum charge state combination");
        EXPECT_EQ(CellText(modal, 531), setting.Name(7));
        QWidget* calculate = FindControl(modal, TCN2chargeDlg::kCalculateButton);
        ASSERT_NE(calculate, nullptr);
        EXPECT_TRUE(calculate->isEnabled());
        EXPECT_FALSE(FindControl(modal, IDOK)->isEnabled());   // nothing to accept yet
        QTest::mouseClick(FindControl(modal, IDCANCEL), Qt::LeftButton);
    });
    EXPECT_TRUE(SendCommand(p.frame(), 29708));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(p.messages().empty());   // not "not available in this build"
}

TEST(ChargeStateCommands, TheResultDialogOpensThroughTheRegistry)
{
    StartedProgram p;
    Creglage current(*p.session().lineSetup.settingFragment);
    Creglage optimum(current);
    int result = kMissingValue;   // automatic use: it accepts after 50 ms
    OptChargeResultsRequest request{&current, &optimum, &result, 1.5e3, 120.0};
    NucleusChoice choice;
    choice.record = &request;
    const int answer = p.window()->dialogRegistry().Open(TOptChargeShowResultsDlg::kResource,
                                                         {p.window(), p.session(), 0, &choice});
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(result, TOptChargeShowResultsDlg::kResultRepeat);
    EXPECT_TRUE(p.messages().empty());
}
