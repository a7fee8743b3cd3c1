// The catcher Monte Carlo with the program's reaction models: the models are asked for the catcher's
// projectile, material and reaction, never for the session's, and a run leaves the session as it found it.
#include "beamline/line_in_force.h"
#include "transport/transport_in_force.h"
#include "utilities/catcher_physics.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "numerics/random_numbers.h"
#include "reactions/epax/EPAX.h"
#include "session/Session.h"
#include "settings/document_fixture.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "utilities/MonteCarloIsolPlot.h"

#include <gtest/gtest.h>

namespace zefo {
namespace {

class CatcherPhysicsTest : public ::testing::Test {
protected:
    CatcherPhysicsTest() : model(session.state().options.layerDefaults)
    {
        Options& options = session.state().options;
        options.option.MC_options_strag_ang = 1;
        options.option.MC_options_strag_ene = 1;
        options.option.MC_options_strag_lat = 1;
        // The session's own reaction differs from the catcher's in every respect the models read.
        options.option.Mechanism_Reaction = 3;
        options.option.Velocity_Method = 2;
        options.option.Momentum_Method = 0;
    }

    Session& s() { return session.state(); }

    test::DocumentSession session;
    o_isol_catcher model;
};

TEST_F(CatcherPhysicsTest, ARunLeavesTheSessionsOptionsAndLineAsTheyWere)
{
    ASSERT_NE(s().lineSetup.projectile, nullptr);
    const std::string before = session.Text();
    const int beamZ = s().lineSetup.projectile->GetZ();
    const double beamEnergy = s().lineSetup.projectile->GetEnergy();
    ASSERT_NE(beamZ, model.projectile.GetZ());

    for (int reaction : {0, 1}) {
        for (int place : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "reaction " << reaction << " place " << place);
            o_isol_catcher m(model);
            m.reaction = reaction;
            m.place = place;
            const CalculationContext context = CalculationContextOf(s());
            MonteCarloIsolPlot mc(m, s().options, s().nuclear, CatcherPhysicsOf(context, m));
            RandomGenerator gen(8);
            double x = 0, y = 0;
            for (int i = 0; i < 30; ++i)
                mc.Draw(gen, &x, &y);
            mc.Run();
            EXPECT_GT(mc.survival, 0.0);
            if (reaction == 0) {
                EXPECT_GT(mc.crossSection, 0.0);
            }
        }
    }
    EXPECT_EQ(s().options.option.Mechanism_Reaction, 3);
    EXPECT_EQ(s().options.option.Velocity_Method, 2);
    EXPECT_EQ(s().options.option.Momentum_Method, 0);
    EXPECT_EQ(s().lineSetup.projectile->GetZ(), beamZ);
    EXPECT_EQ(s().lineSetup.projectile->GetEnergy(), beamEnergy);
    EXPECT_EQ(session.Text(), before);
}

TEST_F(CatcherPhysicsTest, TheCrossSectionIsTheModelsForTheCatchersBeamAndTarget)
{
    // What the program's cross-section model gives with the catcher's projectile (at the entrance energy)
    // and target in the line and the fragmentation mechanism set: the form the models are built around.
    Cproj beam(model.projectile);
    beam.SetEnergy(30.0);
    const CalculationContext context = CalculationContextOf(s());
    const CatcherPhysics physics = CatcherPhysicsOf(context, model);
    const double explicitForm = physics.productionCrossSection(beam, model.target, model.fragment, 0);

    Cproj sessionBeam(*s().lineSetup.projectile);
    BLOCK_Cible* target = CurrentBeamLine(s().lineSetup).TargetBlock();
    ASSERT_NE(target, nullptr);
    const Compound sessionTarget(target->Material());
    *s().lineSetup.projectile = beam;
    target->Material() = model.target;
    s().options.option.Mechanism_Reaction = 0;
    const double globalForm = GlobalCrossSectionModel().CrossSection(model.fragment.GetZ(), model.fragment.GetA(),
                                                                     -1, true);
    *s().lineSetup.projectile = sessionBeam;
    target->Material() = sessionTarget;

    EXPECT_GT(explicitForm, 0.0);
    EXPECT_DOUBLE_EQ(explicitForm, globalForm);
    // The session's beam and reaction play no part.
    s().options.option.Mechanism_Reaction = 3;
    EXPECT_DOUBLE_EQ(physics.productionCrossSection(beam, model.target, model.fragment, 0), explicitForm);

    // Without the program's model in the state, and with no session in force (a thread of its own), the
    // same value: nothing is read from the session in force.
    std::unique_ptr<EPAX> kept = std::move(s().calculation.crossSectionModel);
    Session* previous = InstallSession(nullptr);
    const double withoutOwner = physics.productionCrossSection(beam, model.target, model.fragment, 0);
    InstallSession(previous);
    s().calculation.crossSectionModel = std::move(kept);
    EXPECT_DOUBLE_EQ(withoutOwner, explicitForm);
}

} // namespace
} // namespace zefo
