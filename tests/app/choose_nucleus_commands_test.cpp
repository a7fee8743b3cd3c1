// The program's questions for a nucleus with the program's own choose-nucleus dialogs: the commands open
// them through the main window's registry and the choice lands in the selected fragment.
#include "app/TFrame.h"
#include "app/app_fixture.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "session/Session.h"
#include "views/calculation_commands.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;

namespace {

void click(QWidget* dlg, int id)
{
    QWidget* button = FindControl(dlg, id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isVisible()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

constexpr int kCmChooseNucleus = 209;
constexpr int kCmChooseNucleusWithChargeStates = 210;

} // namespace

TEST(ChooseNucleusCommands, TheProgramAsksInItsChooseNucleusDialogs)
{
    StartedProgram p;
    Creglage& selected = SelectedFragment(p.session().lineSetup);

    // The simple dialog: its chart button would ask the command to pick (mode 0).
    WhenModalShows([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Choose nucleus");
        EXPECT_NE(FindControl(modal, 535), nullptr);
        EXPECT_EQ(FindControl(modal, 5692), nullptr);
        typeOver(modal, 531, "O");
        typeOver(modal, 530, "16");
        click(modal, IDOK);
    });
    EXPECT_TRUE(SendCommand(p.frame(), kCmChooseNucleus));
    EXPECT_TRUE(selected.HasZA(16, 8));

    // The dialog with charge states picks with the dialog waiting (mode 1): the main window runs the pick
    // (which this build's chart answers with no nucleus) and the dialog comes back for the choice.
    bool cameBack = false;
    WhenModalShows([&cameBack](QWidget* modal) {
        EXPECT_NE(FindControl(modal, 5692), nullptr);
        WhenModalShows([&cameBack, modal](QWidget* again) {
            cameBack = again == modal && CellText(again, 530) == "16";
            typeOver(again, 532, "20");
            typeOver(again, 530, "48");
            click(again, IDOK);
        });
        click(modal, 9665);
    });
    EXPECT_TRUE(SendCommand(p.frame(), kCmChooseNucleusWithChargeStates));
    EXPECT_TRUE(cameBack);
    EXPECT_TRUE(selected.HasZA(48, 20));
    EXPECT_TRUE(p.messages().empty());
}
