// The differential cross-section command through the started program: its two dialogs are stand-ins
// registered in the main window's registry, which record the reaction they were given.
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/CIngradient.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmDifferentialCrossSections = 22901;
constexpr int kTwoBodyReactionDialog = 3901;
constexpr int kDifferentialFileDialog = 17488;

// What a stand-in saw of the reaction while it was open.
struct Seen {
    int argument = -1;
    const ReactionCinematiqueDistribution* kinematics = nullptr;
    int projectileZ = 0, projectileA = 0, targetZ = 0, targetA = 0, ejectileZ = 0, ejectileA = 0;
    int residueZ = 0, residueA = 0;
    double energy_MeVu = 0.0;
};

void registerStandIn(StartedProgram& p, int resource, DialogRegistry::Mode mode, int answer,
                     std::vector<Seen>& seen)
{
    p.window()->dialogRegistry().Register(
        resource, "stand-in", mode, [resource, answer, &seen](const DialogRequest& r) -> Dialog* {
            Seen s;
            s.argument = r.argument;
            s.kinematics = r.kinematics;
            if (const ReactionCinematiqueDistribution* k = r.kinematics) {
                s.projectileZ = k->Projectile().GetZ();
                s.projectileA = k->Projectile().GetA();
                s.targetZ = k->Target().GetZ();
                s.targetA = k->Target().GetA();
                s.ejectileZ = k->Ejectile().GetZ();
                s.ejectileA = k->Ejectile().GetA();
                s.residueZ = k->Residue().GetZ();
                s.residueA = k->Residue().GetA();
                s.energy_MeVu = static_cast<double>(k->Projectile().TperA);
            }
            seen.push_back(s);
            return new ActingDialog(r.parent, resource, {}, answer);
        });
}

} // namespace

// The reaction dialog gets the projectile at its energy on the target's first element with the setting
// fragment as product and the target nucleus as residue; only its OK opens the file dialog, on the same
// reaction and in its converter mode.
TEST(DifferentialCrossSectionsCommand, TheReactionGoesToTheSetUpDialogAndOnOkToTheFileDialog)
{
    StartedProgram p;
    const LineSetup& setup = p.session().lineSetup;
    ASSERT_TRUE(setup.projectile && setup.settingFragment);
    const Celement targetNucleus(*p.line().TargetBlock()->Material().Ingredient(0));

    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        std::vector<Seen> reaction, file;
        registerStandIn(p, kTwoBodyReactionDialog, DialogRegistry::Mode::Modal, answer, reaction);
        registerStandIn(p, kDifferentialFileDialog, DialogRegistry::Mode::Modeless, IDOK, file);
        EXPECT_TRUE(SendCommand(p.frame(), kCmDifferentialCrossSections));
        ASSERT_EQ(reaction.size(), 1u);
        const Seen& r = reaction[0];
        ASSERT_NE(r.kinematics, nullptr);
        EXPECT_EQ(r.projectileZ, setup.projectile->GetZ());
        EXPECT_EQ(r.projectileA, setup.projectile->GetA());
        EXPECT_DOUBLE_EQ(r.energy_MeVu, setup.projectile->GetEnergy());
        EXPECT_EQ(r.targetZ, targetNucleus.GetZ());
        EXPECT_EQ(r.targetA, targetNucleus.GetA());
        EXPECT_EQ(r.ejectileZ, setup.settingFragment->GetZ());
        EXPECT_EQ(r.ejectileA, setup.settingFragment->GetA());
        EXPECT_EQ(r.residueZ, targetNucleus.GetZ());
        EXPECT_EQ(r.residueA, targetNucleus.GetA());
        if (answer == IDOK) {
            ASSERT_EQ(file.size(), 1u);
            EXPECT_EQ(file[0].kinematics, r.kinematics);
            EXPECT_EQ(file[0].argument, 1);
            EXPECT_EQ(file[0].projectileZ, r.projectileZ);
        } else {
            EXPECT_TRUE(file.empty());
        }
        EXPECT_TRUE(p.messages().empty());
    }
}
