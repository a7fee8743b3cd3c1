// The momentum of an ion at a block's entrance and behind it.
#include "beamline/BLOCK.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "nucdata/Celement.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::Append;

namespace {

// A rigidity block tuned to a fixed momentum, whatever the ion.
class TunedBlock : public BLOCK_Optic {
public:
    explicit TunedBlock(double p_MeVc, int kind = blockkind::kDipole)
        : BLOCK_Optic(kind, nullptr, nullptr, CurrentBeamLine()), m_p(p_MeVc)
    {
    }
    double CentralMomentum(const Celement&, double, bool) override { return m_p; }
private:
    double m_p;
};

// A rigidity block of a kind that gives no momentum of its own.
class UntunedBlock : public BLOCK_Optic {
public:
    UntunedBlock() : BLOCK_Optic(blockkind::kDipole, nullptr, nullptr, CurrentBeamLine()) {}
};

const Celement kCalcium48(20, 28, 20, 0);
constexpr double kEnergy_MeVu = 100.0;
// Relative agreement of two routes through the same range table (the table's own inversion error).
constexpr double kRouteTolerance = 1e-4;

// A silicon foil of the given thickness (micron) at the end of the line.
BLOCK_Compound* appendFoil(double thickness_um)
{
    auto* foil = static_cast<BLOCK_Compound*>(Append(blockkind::kMaterial));
    foil->SetThickness(thickness_um, 0);
    return foil;
}

// The same energy loss taken from the range instead of from the layer routine.
double momentumBehind(const Compound& foil, double p_MeVc)
{
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), kCalcium48, p_MeVc,
                                                  0.0);
    const double range = RangeInMaterial(kCalcium48, E, foil);
    const double after = EnergyFromRange(kCalcium48, range - foil.GetThicknessUnit3(), foil);
    return MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), kCalcium48, after, 0.0);
}

double momentumInFront(const Compound& foil, double p_MeVc)
{
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), kCalcium48, p_MeVc,
                                                  0.0);
    const double range = RangeInMaterial(kCalcium48, E, foil);
    const double before = EnergyFromRange(kCalcium48, range + foil.GetThicknessUnit3(), foil);
    return MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), kCalcium48, before, 0.0);
}

double momentumOf(double energy_MeVu) { return MomentumFromEnergyPerNucleon(CurrentOptions(),
        CurrentNuclearData(), kCalcium48, energy_MeVu, 0.0); }

} // namespace

TEST(CentralMomentum, WithoutRigidityBlockStartsBehindTheStripper)
{
    test::InstalledSession state;
    BeamLine& line = CurrentBeamLine();
    line.StripperBlock()->SetThickness(50.0, 1);   // never applied: the energy is given behind it
    BLOCK_Compound* foil = appendFoil(100.0);
    BLOCK* drift = Append(blockkind::kDrift);

    const double p0 = momentumOf(kEnergy_MeVu);
    EXPECT_DOUBLE_EQ(line.StripperAsBlock()->CentralMomentum(kCalcium48, kEnergy_MeVu, false), p0);
    EXPECT_DOUBLE_EQ(line.head()->CentralMomentum(kCalcium48, kEnergy_MeVu, false), p0);
    // The block's own material is behind its entrance.
    EXPECT_DOUBLE_EQ(foil->CentralMomentum(kCalcium48, kEnergy_MeVu, false), p0);
    const double p1 = drift->CentralMomentum(kCalcium48, kEnergy_MeVu, false);
    EXPECT_LT(p1, p0);
    EXPECT_NEAR(p1, momentumBehind(*foil, p0), kRouteTolerance * p1);
}

TEST(CentralMomentum, CarriesTheDipolesMomentumThroughTheMaterialsBetween)
{
    test::InstalledSession state;
    const double tuned = momentumOf(kEnergy_MeVu);
    new TunedBlock(tuned);
    BLOCK_Compound* foil = appendFoil(100.0);
    BLOCK* drift = Append(blockkind::kDrift);

    // The energy argument is not used once a rigidity block sets the momentum.
    for (double energy : {kEnergy_MeVu, 10.0, -1.0}) {
        SCOPED_TRACE(energy);
        const double p = drift->CentralMomentum(kCalcium48, energy, false);
        EXPECT_NEAR(p, momentumBehind(*foil, tuned), kRouteTolerance * p);
        EXPECT_DOUBLE_EQ(foil->CentralMomentum(kCalcium48, energy, false), tuned);
    }

    foil->SetThickness(0.0, 0);
    EXPECT_DOUBLE_EQ(drift->CentralMomentum(kCalcium48, kEnergy_MeVu, false), tuned);
    foil->SetThickness(100.0, 0);
    foil->SetEnabled(false);
    EXPECT_DOUBLE_EQ(drift->CentralMomentum(kCalcium48, kEnergy_MeVu, false), tuned);
    EXPECT_DOUBLE_EQ(drift->ReferenceMomentum(kCalcium48, kEnergy_MeVu, false), tuned);
}

TEST(CentralMomentum, SearchesForwardAndUndoesTheLossesBack)
{
    test::InstalledSession state;
    BLOCK* drift = Append(blockkind::kDrift);
    BLOCK_Compound* foil = appendFoil(100.0);
    const double tuned = momentumOf(kEnergy_MeVu);
    new TunedBlock(tuned);

    const double expected = momentumInFront(*foil, tuned);
    const double fromDrift = drift->CentralMomentum(kCalcium48, 50.0, true);
    EXPECT_GT(fromDrift, tuned);
    EXPECT_NEAR(fromDrift, expected, kRouteTolerance * expected);
    // Down to and including the block asked: a matter block's own layer is undone too.
    EXPECT_DOUBLE_EQ(foil->CentralMomentum(kCalcium48, 50.0, true), fromDrift);
    // Without the forward search the given energy behind the stripper counts.
    EXPECT_DOUBLE_EQ(drift->CentralMomentum(kCalcium48, 50.0, false), momentumOf(50.0));
}

TEST(CentralMomentum, SolenoidsSetTheMomentumOnlyLookingForward)
{
    test::InstalledSession state;
    const double tuned = momentumOf(kEnergy_MeVu);
    new TunedBlock(tuned, blockkind::kSolenoid);
    BLOCK* drift = Append(blockkind::kDrift);
    EXPECT_DOUBLE_EQ(drift->CentralMomentum(kCalcium48, 50.0, true), momentumOf(50.0));
    EXPECT_DOUBLE_EQ(CurrentBeamLine().StripperAsBlock()->CentralMomentum(kCalcium48, 50.0, true), tuned);
}

TEST(CentralMomentum, RigidityBlockWithoutOwnSettingAsksTheLineInstead)
{
    test::InstalledSession state;
    // A rigidity block without a momentum of its own to give: no endless asking of itself.
    BLOCK* plain = new UntunedBlock();
    EXPECT_DOUBLE_EQ(plain->CentralMomentum(kCalcium48, kEnergy_MeVu, true), momentumOf(kEnergy_MeVu));
    const double tuned = momentumOf(70.0);
    auto* first = new TunedBlock(tuned);
    first->MoveAfter(CurrentBeamLine().StripperAsBlock());
    EXPECT_DOUBLE_EQ(plain->CentralMomentum(kCalcium48, kEnergy_MeVu, false), tuned);
}

namespace {

// A stand-in for the reference calculation: it notes the setting fragment it was given and, like the
// real one, leaves its own marks on the program's state.
struct SeenFragment {
    int Z = 0, A = 0, Q = 0;
};
SeenFragment g_seen;
constexpr double kReferenceMomentum_MeVc = 12000.0;

double referenceCalculation()
{
    Creglage& setting = *Global().lineSetup.settingFragment;
    g_seen = {setting.GetZ(), setting.GetA(), setting.GetQ()};
    setting.SetNucleusFullyStripped(92, 146, 92);
    return kReferenceMomentum_MeVc;
}

} // namespace

TEST(CentralMomentum, NegativeEnergyTakesTheIonLeavingTheTargetAndRestoresTheSettingFragment)
{
    test::InstalledSession state;
    BeamLine& line = CurrentBeamLine();
    BLOCK_Compound* foil = appendFoil(100.0);
    BLOCK* drift = Append(blockkind::kDrift);

    // Without the calculation nothing can tell the momentum: 0, as for an ion that does not get through.
    line.SetReferenceMomentumCalculation(nullptr);
    EXPECT_DOUBLE_EQ(foil->CentralMomentum(kCalcium48, -1.0, false), 0.0);

    line.SetReferenceMomentumCalculation(&referenceCalculation);
    Creglage* setting = state.state().lineSetup.settingFragment.get();
    setting->SetNucleusFullyStripped(8, 10, 8);
    setting->SetChargeState(0, 7);
    const Creglage before(*setting);

    const Celement ion(36, 50, 33, 0);
    EXPECT_DOUBLE_EQ(foil->CentralMomentum(ion, -1.0, false), kReferenceMomentum_MeVc);
    EXPECT_EQ(g_seen.Z, 36);
    EXPECT_EQ(g_seen.A, 86);
    EXPECT_EQ(g_seen.Q, 33);
    EXPECT_EQ(state.state().lineSetup.settingFragment.get(), setting);   // the very record the caller may hold
    EXPECT_TRUE(setting->SameChargeStates(state.state().lineSetup.projectile.get(), before));
    EXPECT_EQ(setting->GetQ(), 8);

    // The setting fragment as the ion itself; the result is carried through the foil.
    const double p = drift->CentralMomentum(*setting, -1.0, false);
    EXPECT_EQ(g_seen.Z, 8);
    EXPECT_TRUE(setting->SameChargeStates(state.state().lineSetup.projectile.get(), before));
    EXPECT_LT(p, kReferenceMomentum_MeVc);
    EXPECT_GT(p, 0.0);
}

TEST(EnergyAfterBlock, LowersByTheOwnMaterialExceptForTheStripper)
{
    test::InstalledSession state;
    BeamLine& line = CurrentBeamLine();
    line.StripperBlock()->SetThickness(50.0, 1);
    BLOCK_Compound* foil = appendFoil(100.0);
    BLOCK* drift = Append(blockkind::kDrift);

    const double behindStripper = EnergyAfterBlock(*line.StripperAsBlock(), kCalcium48, kEnergy_MeVu);
    EXPECT_NEAR(behindStripper, kEnergy_MeVu, 1e-9 * kEnergy_MeVu);
    const double behindFoil = EnergyAfterBlock(*foil, kCalcium48, kEnergy_MeVu);
    EXPECT_NEAR(behindFoil, EnergyAfterCompound(kCalcium48, kEnergy_MeVu, foil->Material()), 1e-9 * behindFoil);
    EXPECT_LT(behindFoil, kEnergy_MeVu);
    // What leaves the foil enters the drift.
    EXPECT_NEAR(MomentumAfterBlock(*foil, kCalcium48, kEnergy_MeVu),
                drift->CentralMomentum(kCalcium48, kEnergy_MeVu, false), 1e-9 * momentumOf(kEnergy_MeVu));
    EXPECT_NEAR(EnergyAfterBlock(*drift, kCalcium48, kEnergy_MeVu), behindFoil, 1e-9 * behindFoil);
}
