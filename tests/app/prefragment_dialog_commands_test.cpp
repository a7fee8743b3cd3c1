// The prefragment settings command on the started program: it opens the prefragment variant for projectile
// fragmentation and the evaporation-only variant otherwise, on the current fragment; Cancel changes nothing,
// OK clears the calculated rates.
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "dialogs/mechanism/ui/TApfDlg.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/ui_test_support.h"
#include "session/Session.h"
#include "transport/CalculationState.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmPrefragmentOptions = 18021;

} // namespace

TEST(PrefragmentDialogCommands, OpensTheVariantOfTheMechanismAndOkClearsTheRates)
{
    StartedProgram p;
    const struct {
        int mechanism;
        bool ok;
        int resource;
        const char* caption;
    } rows[] = {
        {0, false, TApfDlg::kResourcePrefragment, "Prefragment and Evaporation calculations settings"},
        {0, true, TApfDlg::kResourcePrefragment, "Prefragment and Evaporation calculations settings"},
        {1, true, TApfDlg::kResourceEvaporation, "Evaporation calculations settings"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.caption) + (r.ok ? ", OK" : ", Cancel"));
        p.session().options.option.Mechanism_Reaction = r.mechanism;
        p.session().windows.DocumentModifiedFlag = false;
        int resource = 0;
        std::string caption;
        WhenModalShows([&, ok = r.ok](QWidget* modal) {
            auto* dialog = dynamic_cast<TApfDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            resource = dialog->resourceId();
            caption = dialog->windowTitle().toStdString();
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_TRUE(SendCommand(p.frame(), kCmPrefragmentOptions));
        EXPECT_EQ(resource, r.resource);
        EXPECT_EQ(caption, r.caption);
        EXPECT_EQ(p.session().windows.DocumentModifiedFlag, r.ok);   // the rates were cleared
        for (const auto& m : p.messages())
            ADD_FAILURE() << m.caption << ": " << m.text;
        p.messages().clear();
    }
}
