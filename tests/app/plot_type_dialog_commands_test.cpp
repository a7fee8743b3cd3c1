// The plot commands that ask their plot type first, as the user reaches them from the menu (or as the
// dialogs that send them do): each opens its real set-up dialog, not the box of a build without it, and
// Cancel ends the command without a plot window.
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MainMenu.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

// Waits for the modal dialog the command opens, notes what it is and cancels it.
struct CancelNextDialog {
    std::string className;
    int resource = 0;
    bool visible = false;
    QTimer poll;
    CancelNextDialog()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !className.empty())
                return;
            className = dialog->metaObject()->className();
            resource = dialog->resourceId();
            visible = dialog->width() > 150 && dialog->height() > 60;   // laid out, not a bare frame
            dialog->reject();
        });
        poll.start(10);
    }
};

int topLevelWindows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

} // namespace

TEST(PlotTypeDialogCommands, EachCommandOpensItsSetupDialog)
{
    StartedProgram p;
    enum Route { Send, Menu };
    struct Row {
        const char* what;
        int command;
        int mechanism;
        Route route;
        const char* dialog;
        int resource;
    };
    const Row rows[] = {
        {"cross sections, fragmentation", 18901, 0, Send, "zefo::TPlotCSnewDlg", 18823},
        {"cross sections, fusion residues", 18901, 1, Send, "zefo::TFusionPlotDlg", 18824},
        {"cross sections, abrasion-fission", 18901, 5, Send, "zefo::T_AF_PlotDlg", 18828},
        {"Q-value systematics", 18907, 0, Menu, "zefo::TPlotCS2QgDlg", 18332},
        {"cross sections vs systematics", 8907, 0, Menu, "zefo::TPlotCS_SystematicsDlg", 18334},
        {"transmission characteristics", 36299, 0, Menu, "zefo::TPlotCStransDlg", 18823},
        {"nuclide-chart map of masses", 18912, 0, Menu, "zefo::TPlotCS2DB_Dlg", 18333},
        {"velocity after reaction", 18979, 0, Menu, "zefo::TPlotCS1Dlg", 18821},
        {"abrasion-fission fragment properties", 18979, 4, Menu, "zefo::T_AF_PlotDlg", 18829},
        {"facility chart of new isotopes", 26228, 0, Menu, "zefo::TDURMisoDlg", 31015},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        p.session().options.option.Mechanism_Reaction = row.mechanism;
        p.messages().clear();
        const int windows = topLevelWindows();
        CancelNextDialog answer;
        if (row.route == Send) {
            EXPECT_TRUE(SendCommand(p.frame(), row.command));
        } else {
            ASSERT_NE(p.menu().action(row.command), nullptr);
            p.menu().action(row.command)->trigger();
        }
        EXPECT_EQ(answer.className, row.dialog);
        EXPECT_EQ(answer.resource, row.resource);
        EXPECT_TRUE(answer.visible);
        for (const auto& m : p.messages())
            ADD_FAILURE() << m.caption << ": " << m.text;
        QCoreApplication::processEvents();
        EXPECT_EQ(topLevelWindows(), windows);   // Cancel: no plot window
    }
}

// The set-ups that compute the fission of the reaction before they show: Coulomb fission of the beam and
// fusion-fission of the compound nucleus.
TEST(PlotTypeDialogCommands, TheFissionSetupsComputeAndOpen)
{
    StartedProgram p;
    struct Row { const char* what; int command; int mechanism; const char* dialog; int resource; };
    const Row rows[] = {
        {"Coulomb-fission cross sections", 18901, 3, "zefo::TFissionPlotDlg", 18826},
        {"Coulomb-fission fragment properties", 18979, 3, "zefo::TFissionPlotDlg", 18827},
        {"fusion-fission cross sections", 18901, 2, "zefo::TFusFissionPlotDlg", 18830},
        {"fusion-fission fragment properties", 18979, 2, "zefo::TFusFissionTKEPlotDlg", 18831},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        p.session().options.option.Mechanism_Reaction = row.mechanism;
        p.messages().clear();
        CancelNextDialog answer;
        EXPECT_TRUE(SendCommand(p.frame(), row.command));
        EXPECT_EQ(answer.className, row.dialog);
        EXPECT_EQ(answer.resource, row.resource);
        for (const auto& m : p.messages())
            ADD_FAILURE() << m.caption << ": " << m.text;
    }
}
