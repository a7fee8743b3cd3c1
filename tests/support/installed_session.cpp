#include "support/installed_session.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Cproj.h"
#include "reactions/fission/FissileNucleus.h"
#include "session/global_state.h"
#include "session/installation_data.h"
#include "reactions/fission/FissionCompare.h"
#include "transport/CalculationState.h"

#include <gtest/gtest.h>

namespace zefo::test {

InstalledSession::InstalledSession()
{
    const auto loaded = LoadInstallationData(m_session.state(), ZEFO_BUILD_DIR);
    EXPECT_TRUE(loaded) << loaded.error.message;
}

OwnSession::OwnSession() : m_session(std::make_unique<Session>())
{
    BuildGlobalState(*m_session, LineAtStart::PermanentBlocksOnly);
    InitPhysicsTables(*m_session);
    const auto loaded = LoadInstallationData(*m_session, ZEFO_BUILD_DIR);
    EXPECT_TRUE(loaded) << loaded.error.message;
}

void InstallCoulombFissionOfUranium(Session& session)
{
    ASSERT_TRUE(session.lineSetup.projectile->SetZNQ(92, 146, 92));
    session.lineSetup.projectile->SetEnergy(345.0);
    session.lineSetup.line->TargetBlock()->SetThickness(500.0, 1);   // mg/cm2
    session.options.option.Mechanism_Reaction = 3;
    auto& cache = session.calculation.reactionCaches.fissionCaches[kCoulombFissionCache];
    cache = std::make_unique<FissileNucleus>(Celement(92, 146, 92, 0), 12.0, 1000.0, false);
    const FissionKeyInputs inputs = FissionKeyInputsOf(session.options, session.nuclear);
    FissionKeyOfMechanism(session.calculation, 3, inputs)->Take(cache.get(), true, inputs);
}

} // namespace zefo::test
