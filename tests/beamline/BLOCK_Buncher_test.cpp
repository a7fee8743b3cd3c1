// The RF buncher.
#include "beamline/BLOCK_Buncher.h"
#include "base/missing_value.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::Append;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kNsPerMetre = 3.335640951981521;

BLOCK_Buncher* appendBuncher() { return static_cast<BLOCK_Buncher*>(Append(blockkind::kRFbuncher)); }

// The energy (MeV/u) behind a gap of length g (m) with the uniform field V / g sin(omega t + phi0), for an
// ion of charge q and mass m (u) entering at time t0 (ns) with E: the equations of motion integrated in
// fine steps (midpoint rule).
double integratedGain(double E, double t0_ns, double q, double m_u, double V_kV, double g, double f_MHz,
                      double phi0)
{
    const double omega = 2.0 * kPi * f_MHz * 1e6;
    const int steps = 100000;
    const double h = g / steps;
    double t = t0_ns;
    for (int i = 0; i < steps; ++i) {
        const double beta = BetaFromEnergyPerNucleon(E);
        const double tMid = t + 0.5 * h / beta * kNsPerMetre;
        const double gain = q * V_kV * 0.001 / g * h / m_u * std::sin(omega * tMid * 1e-9 + phi0);
        const double betaMid = BetaFromEnergyPerNucleon(E + 0.5 * gain);
        t += h / betaMid * kNsPerMetre;
        E += gain;
    }
    return E;
}

double g_momentum_MeVc = 0.0;
double referenceMomentum() { return g_momentum_MeVc; }
} // namespace

TEST(BLOCK_Buncher, NewBuncherIsADriftOfItsGap)
{
    test::InstalledSession state;
    BLOCK_Buncher* buncher = appendBuncher();
    EXPECT_NEAR(buncher->GetLength(false), 0.2, 1e-15);
    EXPECT_EQ(buncher->GetLengthCoefficient(), 1.0);
    EXPECT_EQ(buncher->Rf().GetPhaseShift(), 90.0);
    EXPECT_EQ(buncher->GetProfile(BLOCK_Buncher::kTime), nullptr);

    buncher->SetDrifts(0.5, 1.3);
    buncher->SetLength(7.0, true);   // only the parts count
    EXPECT_NEAR(buncher->GetLength(false), 2.0, 1e-15);
    EXPECT_NEAR(buncher->GetLengthCoefficient(), 0.1, 1e-15);
    const OPTICAL_MATRIX& M = buncher->OwnMatrix();
    EXPECT_EQ(M.GetUnits(), kUnitsMillimetre);
    EXPECT_NEAR(M(kCoordX, kCoordA), 2.0, 1e-15);   // mm per mrad
    EXPECT_NEAR(M(kCoordY, kCoordB), 2.0, 1e-15);
    EXPECT_EQ(M(kCoordX, kCoordX), 1.0);

    buncher->OwnMatrix()(kCoordX, kCoordA) = 9.0;
    EXPECT_FALSE(buncher->RecalculateMatrix(true));
    EXPECT_EQ(buncher->OwnMatrix()(kCoordX, kCoordA), 9.0);
}

TEST(BLOCK_Buncher, FieldVoltageAndGap)
{
    test::InstalledSession state;
    BLOCK_Buncher* buncher = appendBuncher();
    EXPECT_DOUBLE_EQ(buncher->GetField(), 2500.0);   // 500 kV over 0.2 m
    buncher->SetVoltageMode(false);
    buncher->SetField(1000.0);
    EXPECT_DOUBLE_EQ(buncher->GetVoltage(), 200.0);
    buncher->SetGap(0.5);
    EXPECT_DOUBLE_EQ(buncher->GetVoltage(), 500.0);
    EXPECT_NEAR(buncher->GetLength(false), 0.5, 1e-15);
    buncher->SetGap(0.0);
    EXPECT_EQ(buncher->GetGap(), 0.001);
}

TEST(BLOCK_Buncher, TransitTimeFactor)
{
    test::InstalledSession state;
    BLOCK_Buncher* buncher = appendBuncher();
    buncher->SetTransitTimeFactor(0.83);
    EXPECT_EQ(buncher->TransitTimeFactor(10.0), 0.83);

    buncher->SetTtfMode(0);
    const auto energyOf = [](double v_cmns) { return EnergyPerNucleonFromBeta(v_cmns / 29.9792458); };
    struct Row {
        double v_cmns, factor, tolerance;
    };
    const Row rows[] = {
        {5.0, 0.692223125, 1e-8},   // the fit: sum of c_k 5^k
        {3.0, 0.989942501, 1e-8},
        {10.0, 1.0, 0.0},           // the fit runs away above 9 cm/ns: at most 1
        {1.0, 1.0, 0.0},            // below the fitted velocities
        {29.0, 1.0, 0.0},           // above them
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v_cmns);
        EXPECT_NEAR(buncher->TransitTimeFactor(energyOf(row.v_cmns)), row.factor, row.tolerance);
    }
}

TEST(BLOCK_Buncher, GainAgreesWithTheEquationOfMotion)
{
    test::InstalledSession state;
    BLOCK_Buncher* buncher = appendBuncher();
    buncher->Rf().SetRfMode(1);
    buncher->SetRfFrequency(40.0);
    buncher->SetDrifts(0.3, 0.7);
    Creglage ion(CurrentOptions().option, 20, 28, 20);
    const double m = ion.IonMass(CurrentNuclearData(), CurrentOptions().option, 20);
    const double E = 5.0, beta = BetaFromEnergyPerNucleon(E);
    Global().options.CurrentDistributionPoints = 256;
    for (const double phase : {0.0, 60.0, 90.0, 250.0}) {
        SCOPED_TRACE(phase);
        buncher->Rf().SetPhaseShift(phase);
        const double t0 = 3.0;
        const double arrival = t0 + 0.3 / beta * kNsPerMetre;
        const double expected = integratedGain(E, arrival, 20.0, m, 500.0, 0.2, 40.0, phase * kPi / 180.0);
        const double result = buncher->TrackIon(ion, E, t0);
        // Trapezoidal steps over 256 bins against the fine integration.
        EXPECT_NEAR(result, expected, 1e-4 * std::fabs(expected - E) + 1e-9);
        const double exitBeta = BetaFromEnergyPerNucleon(result);
        const double gapTime = buncher->GetProfile(BLOCK_Buncher::kTime)->LastValue() - arrival;
        EXPECT_NEAR(buncher->GetTime(), arrival + gapTime + 0.7 / exitBeta * kNsPerMetre, 1e-9);
    }
}

TEST(BLOCK_Buncher, FirstHalfStepAtPhaseZeroGainsNothing)
{
    test::InstalledSession state;
    BLOCK_Buncher* buncher = appendBuncher();
    buncher->Rf().SetPhaseShift(0.0);
    Creglage ion(CurrentOptions().option, 20, 28, 20);
    const double E = 8.0;
    buncher->TrackIon(ion, E, 0.0);
    const distribution& phase = *buncher->GetProfile(BLOCK_Buncher::kPhase);
    const distribution& sine = *buncher->GetProfile(BLOCK_Buncher::kSine);
    const distribution& energy = *buncher->GetProfile(BLOCK_Buncher::kEnergy);
    const distribution& time = *buncher->GetProfile(BLOCK_Buncher::kTime);
    EXPECT_EQ(phase.GetBin(0), 0.0);
    EXPECT_EQ(sine.GetBin(0), 0.0);
    EXPECT_EQ(time.GetBin(0), 0.0);
    const double M = 20.0 * 500.0 * 0.001 / energy.GetNumberOfBins() / ion.IonMass(CurrentNuclearData(),
            CurrentOptions().option, 20);
    EXPECT_NEAR(energy.GetBin(1) - E, 0.5 * sine.GetBin(1) * M, 1e-14);
    EXPECT_NEAR(buncher->GetProfile(BLOCK_Buncher::kVelocity)->GetBin(1), BetaFromEnergyPerNucleon(energy.GetBin(1)),
                1e-15);
}

TEST(BLOCK_Buncher, SlowAndStoppedIons)
{
    test::InstalledSession state;
    BLOCK_Buncher* buncher = appendBuncher();
    Creglage ion(CurrentOptions().option, 20, 28, 20);
    EXPECT_EQ(buncher->TrackIon(ion, 5e-5, 2.0), BLOCK_Buncher::kTooSlow);

    // A decelerating field far stronger than the ion's energy stops it inside the gap.
    buncher->SetVoltage(50000.0);
    buncher->Rf().SetRfMode(1);
    buncher->SetRfFrequency(1.0);
    buncher->Rf().SetPhaseShift(-90.0);
    EXPECT_EQ(buncher->TrackIon(ion, 2.0, 0.0), kMissingValue);
    const distribution& energy = *buncher->GetProfile(BLOCK_Buncher::kEnergy);
    EXPECT_EQ(energy.GetBin(0), 2.0);
    EXPECT_GT(energy.GetBin(1), 0.0);
    EXPECT_LT(energy.GetBin(1), 2.0);
    EXPECT_EQ(energy.LastValue(), 0.0);   // never reached
}

TEST(BLOCK_Buncher, ProfilesFollowTheGapAndTheBinCount)
{
    test::InstalledSession state;
    BLOCK_Buncher* buncher = appendBuncher();
    Creglage ion(CurrentOptions().option, 20, 28, 20);
    buncher->TrackIon(ion, 10.0, 0.0);
    EXPECT_EQ(buncher->GetProfile(BLOCK_Buncher::kTime)->GetNumberOfBins(), Global().options.CurrentDistributionPoints);
    EXPECT_EQ(buncher->GetProfile(BLOCK_Buncher::kSine)->GetXMax(), 0.2);

    buncher->SetGap(0.35);
    Global().options.CurrentDistributionPoints = 32;
    buncher->TrackIon(ion, 10.0, 0.0);
    for (int p = 0; p < BLOCK_Buncher::kProfiles; ++p) {
        EXPECT_EQ(buncher->GetProfile(p)->GetNumberOfBins(), 32);
        EXPECT_EQ(buncher->GetProfile(p)->GetXMax(), 0.35);
    }
    buncher->FreeTrackingProfiles();
    EXPECT_EQ(buncher->GetProfile(BLOCK_Buncher::kEnergy), nullptr);
}

TEST(BLOCK_Buncher, RigidityAtTheChargeStateOfTheRigidityBlockBefore)
{
    test::InstalledSession state;
    CurrentBeamLine().SetReferenceMomentumCalculation(&referenceMomentum);
    g_momentum_MeVc = 6000.0;
    // A dipole set for 6000 MeV/c of the fragment (the charge-state calculation is off: its Z counts).
    auto* dipole = static_cast<BLOCK_D*>(Append(blockkind::kDipole));
    dipole->SetRigidity(BrhoFromMomentum(6000.0, Global().lineSetup.settingFragment->GetZ()));
    dipole->SetChargeState(3);
    BLOCK_Buncher* buncher = appendBuncher();
    const int q = Global().lineSetup.settingFragment->GetZ() - 3;
    const double expected = 6000.0 / 299.792458 / q;
    EXPECT_NEAR(buncher->GetRigidity(), expected, 1e-7 * expected);
    EXPECT_EQ(buncher->GetChargeState(), 3);
}
