// The Calculators menu's kinematics calculator (8899) and the LAB <-> CM converter (22901) in the started
// program: the menu's own action opens the calculator modelessly, more than once; the converter command runs
// the real reaction set-up modally and, on its OK only, opens the converter on the reaction it set up.
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "calculators/DifCSReactionSetup.h"
#include "calculators/KinematicsCalculatorModel.h"
#include "calculators/ui/TMonitorDlg.h"
#include "calculators/ui/TUtilDifCSDlg.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/ui_test_support.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "session/Session.h"

#include <QAction>

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kMenuKinematicsCalculator = 8899;
constexpr int kMenuDifferentialCrossSections = 22901;
constexpr int kDifferentialFileDialog = 17488;

} // namespace

TEST(KinematicsCalculatorCommands, MenuOpensTheCalculatorModelessAndMoreThanOnce)
{
    StartedProgram p;
    DialogRegistry& dialogs = p.window()->dialogRegistry();
    QAction* item = p.menu().action(kMenuKinematicsCalculator);
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(p.messages().empty());   // no "not available" box
    auto* first = dynamic_cast<TMonitorDlg*>(dialogs.OpenDialog(TMonitorDlg::kResource));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle().toStdString(), "Kinematics calculator (relativistic)");
    EXPECT_EQ(first->parentWidget(), p.window());
    EXPECT_EQ(first->model().A().GetZ(), p.session().lineSetup.projectile->GetZ());

    item->trigger();
    auto* second = dynamic_cast<TMonitorDlg*>(dialogs.OpenDialog(TMonitorDlg::kResource));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    dialogs.Close(TMonitorDlg::kResource);
    QApplication::processEvents();
}

// 40Ar on 181Ta with the setting fragment 38Cl: the set-up shows 183W and Q = -7.32 MeV; 2.5 MeV in the
// fragment's cell gives -9.82 MeV; OK opens the converter (mode 1) on the reaction it loaded. Quit opens
// nothing.
TEST(KinematicsCalculatorCommands, ConverterCommandSetsTheReactionUpThenOpensTheConverter)
{
    StartedProgram p;
    LineSetup& setup = p.session().lineSetup;
    *setup.projectile = Cproj(18, 22, 18, 10.0, 1.0, Cproj::kPnA);
    p.line().TargetBlock()->Material().SetIngredientName(0, "181Ta", true);
    setup.settingFragment->AssignFullyStripped(Celement(17, 21, 17, 0));

    struct Seen {
        int argument = -1;
        int ejectileA = 0, residueA = 0;
        double ejectileExcitation = -1.0;
    };
    std::vector<Seen> converters;
    p.window()->dialogRegistry().Register(
        kDifferentialFileDialog, "stand-in", DialogRegistry::Mode::Modeless, [&](const DialogRequest& r) -> Dialog* {
            Seen s;
            s.argument = r.argument;
            if (r.kinematics) {
                s.ejectileA = r.kinematics->Ejectile().GetA();
                s.residueA = r.kinematics->Residue().GetA();
                s.ejectileExcitation = static_cast<double>(r.kinematics->Ejectile().excitation);
            }
            converters.push_back(s);
            return new Dialog(r.parent, kDifferentialFileDialog);
        });

    std::string residue, q, qExcited;
    WhenModalShows([&](QWidget* modal) {
        auto* setUp = dynamic_cast<TUtilDifCSDlg*>(modal);
        ASSERT_NE(setUp, nullptr);
        residue = CellText(setUp, difcsreaction::kNameD);
        q = CellText(setUp, difcsreaction::kQValue);
        typeOver(setUp, difcsreaction::kExcitationC, "2.5");
        qExcited = CellText(setUp, difcsreaction::kQValue);
        setUp->accept();
    });
    EXPECT_TRUE(SendCommand(p.frame(), kMenuDifferentialCrossSections));
    EXPECT_EQ(residue, Celement(74, 109, 74, 0).Name());
    EXPECT_EQ(q, "Q-value =  -7.32 MeV");
    EXPECT_EQ(qExcited, "Q-value =  -9.82 MeV");
    ASSERT_EQ(converters.size(), 1u);
    EXPECT_EQ(converters[0].argument, 1);
    EXPECT_EQ(converters[0].ejectileA, 38);
    EXPECT_EQ(converters[0].residueA, 183);
    EXPECT_DOUBLE_EQ(converters[0].ejectileExcitation, 2.5);
    EXPECT_TRUE(p.messages().empty());

    WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_TRUE(SendCommand(p.frame(), kMenuDifferentialCrossSections));
    EXPECT_EQ(converters.size(), 1u);
    p.window()->dialogRegistry().Close(kDifferentialFileDialog);
}
