// The production mechanism dialogs on the started program with its sample line: the mechanism command
// opens its dialog through the registry, the set-up panel keeps showing the former mechanism while the
// dialog is open, and follows the new one after OK; the convolution settings' OK brings the status bar's
// charge states up to date.
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "dialogs/mechanism/ui/TConvolutionDlg.h"
#include "dialogs/mechanism/ui/TMechanismDlg.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/ui_test_support.h"
#include "session/Session.h"
#include "views/ui/TShowSetup.h"

#include <QLabel>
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

TEST(MechanismDialogCommand, ConvolutionOkRefreshesTheStatusBarsChargeStates)
{
    StartedProgram p;
    Options& options = p.session().options;
    QLabel* charges = p.frame()->chargeGadget();
    ASSERT_EQ(charges->text(), QStringLiteral("No charge states"));
    // The charge states changed behind the status bar's back, as the fragmentation settings change them.
    options.option.Display_ChargeState = 1;
    options.option.blockChargeOffsets = {0, 2, 3};
    ASSERT_EQ(charges->text(), QStringLiteral("No charge states"));

    // Opened from the fragmentation settings (its parent), not from the main window, which would refresh
    // on the parent's commands of its own.
    QWidget fragmentationDialog;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        WhenModalShows([ok](QWidget* modal) {
            auto* dialog = dynamic_cast<TConvolutionDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_EQ(p.window()->dialogRegistry().Open(TConvolutionDlg::kResource, {&fragmentationDialog, p.session()}),
                  ok ? IDOK : IDCANCEL);
        EXPECT_EQ(charges->text(), ok ? QStringLiteral("Z-Q=0,2,3") : QStringLiteral("No charge states"));
    }
    for (const auto& m : p.messages())
        ADD_FAILURE() << m.caption << ": " << m.text;
}
