// The production mechanism command on the started program with its sample line: it opens the dialog
// through the registry, the set-up panel keeps showing the former mechanism while the dialog is open, and
// follows the new one after OK.
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "dialogs/mechanism/ui/TMechanismDlg.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/ui_test_support.h"
#include "session/Session.h"
#include "views/ui/TShowSetup.h"

#include <QRadioButton>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmProductionMechanism = 18820;

} // namespace

TEST(MechanismDialogCommand, OpensTheDialogAndTheSetupPanelWaitsWhileItIsOpen)
{
    StartedProgram p;
    Options& options = p.session().options;
    options.option.Mechanism_Reaction = 0;
    TShowSetup* panel = p.window()->setupPanel();
    ASSERT_NE(panel, nullptr);
    SetupPanelController& controller = panel->controller();
    ASSERT_TRUE(controller.refresh());
    ASSERT_EQ(controller.shownMechanism(), 0);

    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        bool opened = false;
        WhenModalShows([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TMechanismDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            opened = true;
            EXPECT_EQ(dialog->resourceId(), TMechanismDlg::kResource);
            EXPECT_TRUE(options.MechanismDialogOpen);
            dialog->control<QRadioButton>(TMechanismDlg::kMechanismRadio + 1)->click();   // fusion residues
            EXPECT_EQ(options.option.Mechanism_Reaction, 1);
            controller.refresh();
            EXPECT_EQ(controller.shownMechanism(), 0);   // the panel waits
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_TRUE(SendCommand(p.frame(), kCmProductionMechanism));
        EXPECT_TRUE(opened);
        EXPECT_FALSE(options.MechanismDialogOpen);
        EXPECT_EQ(options.option.Mechanism_Reaction, ok ? 1 : 0);
        controller.refresh();
        EXPECT_EQ(controller.shownMechanism(), ok ? 1 : 0);
        for (const auto& m : p.messages())
            ADD_FAILURE() << m.caption << ": " << m.text;
        p.messages().clear();
    }
}
