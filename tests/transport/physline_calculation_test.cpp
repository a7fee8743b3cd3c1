// The fast line calculation of one fragment.
#include "transport/physline_calculation.h"

#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {
constexpr double kNsPerMetre = 3.335640951981521;

BLOCK* drift(double length_m)
{
    auto* block = static_cast<BLOCK_Drift*>(CreateBlock(blockkind::kDrift, nullptr, nullptr));
    block->SetLength(length_m, false);
    return block;
}

double g_momentum_MeVc = 0.0;
double referenceMomentum() { return g_momentum_MeVc; }

s_physline_request requestFor(Creglage& fragment, double E, double dE, BLOCK* at)
{
    s_physline_request r;
    ClearPhysLineRequest(r);
    r.fragment = &fragment;
    r.E = E;
    r.dE = dE;
    r.rfPeriods = 1;
    r.tofStart = CurrentBeamLine().head();
    r.tofStop = at;
    r.energyBlock = at;
    return r;
}
} // namespace

TEST(CalculatePhysLineForFragment, EnergyAndTimeBehindAFoil)
{
    test::InstalledSession state;
    Creglage fragment(20, 28, 20);
    BLOCK* d1 = drift(4.0);
    auto* foil = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, nullptr, nullptr));
    foil->SetThickness(300.0, 0);   // micron of silicon
    BLOCK* d2 = drift(6.0);
    BLOCK* end = drift(1.0);
    (void)d1;
    (void)d2;

    const double E = 80.0;
    s_physline_request r = requestFor(fragment, E, 0.0, end);
    CalculatePhysLineForFragment(r);
    const double after = EnergyAfterCompound(fragment, E, foil->Material());
    ASSERT_LT(after, 0.99 * E);
    EXPECT_NEAR(r.energy, after, 1e-9 * E);
    // The straggling in the foil is the only spread: at least the floor of 1e-6 of the energy.
    EXPECT_GT(r.energySpread, 0.0);
    EXPECT_GT(r.energyStragglingRoot, 0.0);
    EXPECT_NEAR(r.betaAtEnergyBlock, BetaFromEnergyPerNucleon(after), 1e-12);
    EXPECT_NEAR(r.brho, BrhoFromEnergy(after, fragment.GetIonMass(), fragment.GetQ()), 1e-12);

    // The time of flight of the mean energy: 4 m before the foil, 6 m behind it.
    const double t = (4.0 / BetaFromEnergyPerNucleon(E) + 6.0 / BetaFromEnergyPerNucleon(after)) * kNsPerMetre;
    EXPECT_NEAR(r.tof, t, 1e-3 * t);
    EXPECT_EQ(r.tofHF, r.tof);   // times are not folded into the RF period by default
    EXPECT_GE(r.dTOFKinematic, 1e-8 * r.tof);
    EXPECT_NEAR(r.tofResolution, 0.001, 1e-15);   // no detector resolution: the floor
    EXPECT_NEAR(r.AoverQ, fragment.GetIonMass() / 20.0, 1e-12);
    EXPECT_NEAR(r.Aminus2Q, fragment.GetIonMass() - 40.0, 1e-12);
}

TEST(CalculatePhysLineForFragment, StartFromTheLineSettingOrAtTheStripper)
{
    test::InstalledSession state;
    CurrentBeamLine().SetReferenceMomentumCalculation(&referenceMomentum);
    Creglage fragment(20, 28, 20);
    g_momentum_MeVc = MomentumFromEnergyPerNucleon(fragment, 60.0, 0.0);
    BLOCK* end = drift(5.0);

    s_physline_request r = requestFor(fragment, -1.0, -1.0, end);
    CalculatePhysLineForFragment(r);
    EXPECT_NEAR(r.energy, 60.0, 1e-9);
    EXPECT_NEAR(r.tof, 0.0, 1e-12);   // arrival at the drift's entrance: no length before it

    BLOCK* stripper = CurrentBeamLine().StripperAsBlock();
    r = requestFor(fragment, 50.0, 0.5, stripper);
    r.survivalProduct = 7.0;
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.energy, 50.0);
    EXPECT_EQ(r.energySpread, 0.5);
    EXPECT_EQ(r.survivalProduct, 1.0);
    EXPECT_EQ(r.blockSurvival, 0.0);
    EXPECT_EQ(r.tof, -777.0);   // the TOF stop is never reached behind the stripper
    EXPECT_EQ(r.AoverQ, 0.0);   // untouched
}

TEST(CalculatePhysLineForFragment, UnsupportedRequestsChangeNothing)
{
    test::InstalledSession state;
    Creglage fragment(20, 28, 20);
    BLOCK* end = drift(5.0);
    s_physline_request r = requestFor(fragment, 60.0, 1.0, end);
    r.mechanism = 10;   // made in a secondary target
    r.tof = 12.0;
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.tof, 12.0);
    EXPECT_EQ(r.energy, 0.0);

    r.mechanism = 0;
    r.fragment = nullptr;
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.tof, 12.0);
}

TEST(CalculatePhysLineForFragment, BuncherChangesTheEnergy)
{
    test::InstalledSession state;
    Creglage fragment(20, 28, 20);
    drift(3.0);
    auto* buncher = static_cast<BLOCK_Buncher*>(CreateBlock(blockkind::kRFbuncher, nullptr, nullptr));
    buncher->Rf().SetPhaseShift(30.0);
    BLOCK* end = drift(2.0);

    const double E = 12.0;
    s_physline_request r = requestFor(fragment, E, 0.0, end);
    CalculatePhysLineForFragment(r);
    // Without a spread the three tracks coincide: the energy of the ion arriving after the 3 m drift.
    Creglage copy(fragment);
    const double expected = buncher->TrackIon(copy, E, 3.0 / BetaFromEnergyPerNucleon(E) * kNsPerMetre);
    ASSERT_GT(std::fabs(expected - E), 1e-3);
    EXPECT_NEAR(r.energy, expected, 1e-12);

    // A buncher that stops the ion leaves it standing: no time of flight behind it.
    buncher->SetVoltage(-1e6);
    CalculatePhysLineForFragment(r);
    EXPECT_EQ(r.energy, 0.0);
    EXPECT_EQ(r.tof, -777.0);
    EXPECT_EQ(r.AoverQ, -777.0);
}
