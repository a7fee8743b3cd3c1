// The Wien velocity filter.
#include "beamline/BLOCK_Wien.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::Append;

namespace {
constexpr int x = kCoordX, a = kCoordA, y = kCoordY, b = kCoordB, d = kCoordD;
constexpr double kAmu_MeV = 931.494061;
constexpr double kC = 299.792458;   // MeV/c per (Tm x charge)

BLOCK_Wien* appendWien(double E_kVm, double B_G)
{
    auto* wien = static_cast<BLOCK_Wien*>(Append(blockkind::kWien));
    wien->SetElectricField(E_kVm);
    wien->SetMagneticField(B_G);
    return wien;
}

// B-rho (Tm) of an ion of mass m (u) and charge q at velocity beta, from p = gamma beta m c.
double brho(double beta, double m_u, int q)
{
    return beta / std::sqrt(1.0 - beta * beta) * m_u * kAmu_MeV / (kC * q);
}

double g_momentum_MeVc = 0.0;
double referenceMomentum() { return g_momentum_MeVc; }
} // namespace

TEST(BLOCK_Wien, NewFilterIsATenMetreSection)
{
    test::InstalledSession state;
    BLOCK_Wien* wien = appendWien(0.01, 0.01);
    EXPECT_EQ(wien->StoredLength(), 10.0);
    EXPECT_EQ(wien->GetLengthCoefficient(), 0.6);
    EXPECT_EQ(wien->GetQuadsBefore(), 2);
    EXPECT_EQ(wien->GetQuadsAfter(), 2);
    EXPECT_EQ(wien->GetMatrixMode(), 0);
    EXPECT_EQ(wien->GetRemotePermission(), 0);
    EXPECT_EQ(wien->GetSelectionPlane(), 1);
    EXPECT_EQ(wien->GetDispersionCoefficient(), 0.00048139);
    EXPECT_EQ(wien->GetAppliedDispersion(), -777.0);
    EXPECT_EQ(wien->GetAppliedPlane(), -777);

    wien->SetMatrixMode(1);
    EXPECT_EQ(wien->GetLengthCoefficient(), 1.0);   // the whole block is the filter
}

TEST(BLOCK_Wien, PassedVelocityIsTheRatioOfTheFields)
{
    test::InstalledSession state;
    struct Row {
        const char* what;
        double E_kVm, B_G, ratio, beta;
    };
    const Row rows[] = {
        {"1000 kV/m and 1000 G", 1000.0, 1000.0, 1.0, 0.0333564095198152},   // 1e7 m/s
        {"longer electric field", 1000.0, 1000.0, 1.5, 0.0500346142797228},
        {"no magnetic field", 1000.0, 0.0, 1.0, 0.0},
        {"faster than light", 5e4, 100.0, 1.0, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BLOCK_Wien* wien = appendWien(row.E_kVm, row.B_G);
        wien->SetLengthRatio(row.ratio);
        EXPECT_NEAR(wien->Beta(), row.beta, 1e-15);
        EXPECT_EQ(wien->GetBeta(), wien->Beta());
    }
}

TEST(BLOCK_Wien, RigidityAndMomentumOfThePassedVelocity)
{
    test::InstalledSession state;
    BLOCK_Wien* wien = appendWien(3000.0, 1500.0);
    wien->SetChargeState(2);
    const Creglage& fragment = *Global().lineSetup.settingFragment;
    const int q = fragment.GetZ() - 2;
    const double beta = wien->Beta();
    const double expected = brho(beta, fragment.IonMass(CurrentNuclearData(), CurrentOptions().option, q), q);
    EXPECT_NEAR(wien->GetRigidity(), expected, 1e-6 * expected);

    const double p = wien->CentralMomentum(fragment, -1.0, false);
    EXPECT_NEAR(BetaFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment, p, 0.0), beta, 1e-12);

    // Light speed is reported, no velocity gives nothing, and a weak electric field is raised to 0.01 kV/m.
    wien->SetElectricField(1e6);
    EXPECT_EQ(wien->GetRigidity(), -777.0);
    wien->SetElectricField(-5.0);
    wien->SetMagneticField(0.0);
    EXPECT_EQ(wien->GetRigidity(), 0.0);
    EXPECT_EQ(wien->GetElectricField(), 0.01);
}

TEST(BLOCK_Wien, WithoutVelocityTheMomentumComesFromTheLine)
{
    test::InstalledSession state;
    CurrentBeamLine().SetReferenceMomentumCalculation(&referenceMomentum);
    g_momentum_MeVc = 7000.0;
    BLOCK_Wien* wien = appendWien(1000.0, 0.0);
    EXPECT_NEAR(wien->CentralMomentum(*Global().lineSetup.settingFragment, -1.0, false), 7000.0, 1e-9);
}

TEST(BLOCK_Wien, NewVelocityKeepsTheChosenField)
{
    test::InstalledSession state;
    const double beta = 0.08;
    struct Row {
        int keep;
        bool electricKept;
    };
    for (const Row row : {Row{BLOCK_Wien::kKeepElectricField, true}, Row{BLOCK_Wien::kKeepMagneticField, false}}) {
        SCOPED_TRACE(row.keep);
        BLOCK_Wien* wien = appendWien(2000.0, 900.0);
        wien->SetKeepMode(row.keep);
        wien->SetVelocity(beta);
        EXPECT_NEAR(wien->Beta(), beta, 1e-14);
        if (row.electricKept)
            EXPECT_EQ(wien->GetElectricField(), 2000.0);
        else
            EXPECT_EQ(wien->GetMagneticField(), 900.0);
    }

    // Fields that cannot pass a velocity give their floors; the fixed field is raised to 0.01 first.
    BLOCK_Wien* wien = appendWien(0.0, 0.0);
    EXPECT_EQ(wien->FieldForBeta(0.0), 1e-5);
    EXPECT_EQ(wien->GetElectricField(), 0.01);
    EXPECT_EQ(wien->ElectricFieldForBeta(0.0), 1e-4);
    EXPECT_EQ(wien->GetMagneticField(), 0.01);
    wien->SetKeepMode(7);   // unknown: nothing changes
    wien->SetVelocity(0.1);
    EXPECT_EQ(wien->GetElectricField(), 0.01);
    EXPECT_EQ(wien->GetMagneticField(), 0.01);
}

TEST(BLOCK_Wien, TuningSetsTheVelocityOfTheMomentum)
{
    test::InstalledSession state;
    BLOCK_Wien* wien = appendWien(2000.0, 900.0);
    const Creglage& fragment = *Global().lineSetup.settingFragment;
    const double p = MomentumFromBetaOfIon(CurrentOptions(), CurrentNuclearData(), fragment, 0.12, 0.0);
    wien->TuneToMomentum(p);
    EXPECT_NEAR(wien->Beta(), 0.12, 1e-12);
    EXPECT_EQ(wien->GetElectricField(), 2000.0);
}

// The selection plane bends like a magnetic sector of radius gamma rhoB on the setting fragment's
// magnetic radius, its matrix symplectic; the other plane drifts.
TEST(BLOCK_Wien, MatrixOfTheSelectionPlane)
{
    test::InstalledSession state;
    BLOCK_Wien* wien = appendWien(4000.0, 2000.0);
    wien->SetMatrixMode(1);
    wien->SetLength(3.0, true);
    const OPTICAL_MATRIX before = wien->OwnMatrix();
    EXPECT_FALSE(wien->RecalculateMatrix(false));   // the line sweeps leave it alone
    EXPECT_EQ(wien->OwnMatrix(), before);

    ASSERT_TRUE(wien->RecalculateMatrix(true));
    const OPTICAL_MATRIX& M = wien->OwnMatrix();
    EXPECT_EQ(M.GetUnits(), kUnitsCentimetre);
    const Creglage& fragment = *Global().lineSetup.settingFragment;
    const int q = fragment.GetZ();
    const double beta = wien->Beta();
    const double gamma = 1.0 / std::sqrt(1.0 - beta * beta);
    const double rhoB = brho(beta, fragment.IonMass(CurrentNuclearData(), CurrentOptions().option, q),
                             q) / (2000.0 * 1e-4);   // m
    const double phi = 3.0 / (gamma * rhoB);
    // The program's 33.356 for 1 / 0.299792458 leaves a relative 1e-5.
    EXPECT_NEAR(M(y, y), std::cos(phi), 1e-4 * phi * phi);
    // (y|d) = -(1 - cos phi) gamma rhoB / gamma, metres per unit of dp/p being cm per percent.
    EXPECT_NEAR(M(y, d), -(1.0 - std::cos(phi)) * rhoB, 1e-4 * std::fabs(M(y, d)));
    EXPECT_NEAR(M(y, y) * M(b, b) - M(y, b) * M(b, y), 1.0, 1e-12);
    EXPECT_NEAR(M(x, a), 0.3, 1e-15);   // 3 m drift: 0.3 cm/mrad
    EXPECT_EQ(M(x, x), 1.0);
    EXPECT_EQ(M(x, d), 0.0);

    // The coefficient makes the applied dispersion equal to the matrix's own element.
    const double elementMm = M(y, d) * 10.0;
    const double D = wien->ApplyDispersion();
    EXPECT_NEAR(D, elementMm, 1e-9 * std::fabs(elementMm));
    EXPECT_NEAR(wien->OwnMatrix()(y, d), elementMm, 1e-9 * std::fabs(elementMm));

    // No field, no velocity: nothing is built.
    wien->SetMagneticField(0.0);
    EXPECT_FALSE(wien->RecalculateMatrix(true));
}

TEST(BLOCK_Wien, AppliedDispersionMovesWithThePlaneAndReachesTheLine)
{
    test::InstalledSession state;
    BLOCK_Wien* wien = appendWien(3000.0, 1500.0);
    wien->SetDispersionCoefficient(2.0);
    auto* drift = static_cast<BLOCK_Drift*>(Append(blockkind::kDrift));
    drift->SetLength(2.0, false);
    wien->UpdateCumulativeMatrix();
    drift->UpdateCumulativeMatrix();
    EXPECT_EQ(drift->CumulativeMatrix()(y, d), 0.0);

    const double expected = 2.0 * 3000.0 * wien->InversePV();
    const double D = wien->ApplyDispersion();
    EXPECT_NEAR(D, expected, 1e-12 * expected);
    EXPECT_EQ(wien->OwnMatrix()(y, d), D);
    EXPECT_EQ(wien->OwnMatrix()(x, d), 0.0);
    EXPECT_EQ(wien->GetAppliedPlane(), 1);
    EXPECT_EQ(drift->CumulativeMatrix()(y, d), D);   // the drift behind it sees the new dispersion

    wien->SetSelectionPlane(0);
    EXPECT_EQ(wien->ApplyDispersion(), D);
    EXPECT_EQ(wien->OwnMatrix()(x, d), D);
    EXPECT_EQ(wien->OwnMatrix()(y, d), 0.0);
    EXPECT_EQ(drift->CumulativeMatrix()(x, d), D);
    EXPECT_EQ(drift->CumulativeMatrix()(y, d), 0.0);
}

TEST(BLOCK_Wien, EachIonHasItsOwnDispersion)
{
    test::InstalledSession state;
    BLOCK_Wien* wien = appendWien(3000.0, 1500.0);
    wien->SetDispersionCoefficient(2.0);
    const double D = wien->ApplyDispersion();
    const double beta = wien->Beta();

    // The dispersion goes as 1 / (beta B-rho): at the same velocity a heavier ion of the same charge
    // disperses less.
    const double D48 = wien->IonDispersion(48.0, 20.0, false);
    const double D96 = wien->IonDispersion(96.0, 20.0, false);
    EXPECT_NEAR(D48 / D96, brho(beta, 96.0, 20) / brho(beta, 48.0, 20), 1e-12);
    EXPECT_EQ(wien->OwnMatrix()(y, d), D);   // only asked

    // The line calculation writes an ion's own and gives the setting back afterwards, also when the matrix
    // held something else than the applied dispersion; the applied record is not the ion's.
    const OPTICAL_MATRIX before = wien->OwnMatrix();
    wien->IonDispersion(96.0, 20.0, true);
    EXPECT_EQ(wien->OwnMatrix()(y, d), D96);
    EXPECT_EQ(wien->GetAppliedDispersion(), D);
    wien->RestoreDispersion();
    EXPECT_EQ(wien->OwnMatrix(), before);
    wien->OwnMatrix()(y, d) = 123.0;
    wien->IonDispersion(48.0, 20.0, true);
    wien->RestoreDispersion();
    EXPECT_EQ(wien->OwnMatrix()(y, d), 123.0);
    // Without an ion's own written, the applied dispersion goes back.
    wien->RestoreDispersion();
    EXPECT_EQ(wien->OwnMatrix()(y, d), D);

    // The position quantities of the selection plane use the ion's dispersion.
    Creglage ion(CurrentOptions().option, 20, 28, 20);
    EXPECT_NEAR(wien->PositionPerMomentum(1, ion, 1000.0),
                100.0 * wien->IonDispersion(ion.GetIonMass(CurrentNuclearData(), CurrentOptions().option),
                                            20.0, false) / 1000.0, 1e-12);
    wien->SetMagneticField(0.0);
    EXPECT_EQ(wien->IonDispersion(48.0, 20.0, false), 0.0);
}

TEST(BLOCK_Wien, CoefficientFromTheMatrixAndKeptDispersion)
{
    test::InstalledSession state;
    BLOCK_Wien* wien = appendWien(3000.0, 1500.0);
    wien->OwnMatrix().SetUnits(kUnitsCentimetre);
    wien->OwnMatrix()(y, d) = -0.8;   // cm per percent
    ASSERT_EQ(wien->UpdateDispersionCoefficient(), 1);
    EXPECT_EQ(wien->GetAppliedDispersion(), -8.0);   // kept in mm per percent
    EXPECT_NEAR(wien->ApplyDispersion(), -8.0, 1e-12);

    // A new velocity that keeps the dispersion changes both fields and passes the velocity.
    wien->SetKeepMode(BLOCK_Wien::kKeepDispersion);
    wien->SetVelocity(0.05);
    EXPECT_NEAR(wien->Beta(), 0.05, 1e-12);
    EXPECT_NEAR(wien->InversePV() * wien->GetDispersionCoefficient() * wien->GetElectricField(), -8.0, 1e-9);

    // Without a velocity the fields stay.
    const double E = wien->GetElectricField();
    EXPECT_EQ(wien->KeepDispersion(0.0), 0.0);
    EXPECT_EQ(wien->GetElectricField(), E);
    // Without a coefficient both fields are switched off.
    wien->SetDispersionCoefficient(0.0);
    EXPECT_EQ(wien->KeepDispersion(0.05), 0.0);
    EXPECT_EQ(wien->GetElectricField(), 0.0);
    EXPECT_EQ(wien->GetMagneticField(), 0.0);
    EXPECT_EQ(wien->UpdateDispersionCoefficient(), 0);
}

TEST(BLOCK_Wien, EstimateOfTheCoefficient)
{
    test::InstalledSession state;
    BLOCK_Wien* wien = appendWien(3000.0, 1500.0);
    const double estimate = wien->EstimateDispersionCoefficient();
    EXPECT_NE(estimate, 0.0);
    wien->SetBending(1);
    EXPECT_EQ(wien->EstimateDispersionCoefficient(), -estimate);
    wien->SetMagneticField(0.0);
    EXPECT_EQ(wien->EstimateDispersionCoefficient(), 0.0);
}
