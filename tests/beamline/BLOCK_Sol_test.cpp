// The solenoid block: its place in the line (length, slits, rigidity), its matrix for the setting fragment,
// the system matrix and beams to a reference block, the tuning of its field, and the beam it takes in
// front of it from the transport or, without one, from the line calculation.
#include "beamline/BLOCK_Sol.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/line_in_force.h"
#include "beamline/line_optics.h"
#include "beamline/line_sweeps.h"
#include "beamline/solenoid_matrix.h"
#include "line_fixture.h"
#include "transport/Ccalc.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "solenoid_fixture.h"
#include "transport/FragmentTransport.h"
#include "support/installed_session.h"
#include "transport/transport_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace zefo;
using test::Append;
using test::Drift;
using test::ExpectMatrixNear;
using test::StandardSolenoid;
using test::Times;

namespace {

constexpr int x = kCoordX, a = kCoordA, y = kCoordY, b = kCoordB, l = kCoordL, d = kCoordD;
constexpr double kMeVcPerTm = 299.792458;
// The program's rigidity factor differs from 1 / c in the eighth digit.
constexpr double kRigidityTolerance = 1e-7;
// Hard-edge matrices against the standard solenoid matrix.
constexpr double kStandardTolerance = 1e-6;

// The setting fragment, 48Ca20+, leaves the stripper with this momentum: B-rho 0.5 Tm.
constexpr double kMomentum_MeVc = 3000.0;
double g_momentum_MeVc = kMomentum_MeVc;
double referenceMomentum() { return g_momentum_MeVc; }
// The same momentum behind the stripper without spread, where the line calculation starts.
BeamLine::StripperEnergy stripperEnergy(const Creglage& fragment)
{
    return {EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment, g_momentum_MeVc,
                                         0.0), 0.0};
}

BLOCK_Drift* appendDrift(double length_m)
{
    auto* drift = static_cast<BLOCK_Drift*>(Append(blockkind::kDrift));
    drift->SetLength(length_m, true);
    drift->SetKind(BLOCK_Drift::kPlainDrift);
    return drift;
}

BLOCK_Sol* appendSolenoid(const char* name = nullptr)
{
    return static_cast<BLOCK_Sol*>(Append(blockkind::kSolenoid, name));
}

// A solenoid whose coil fills it, without edge lenses: its matrix is the standard one.
void makeHardEdge(BLOCK_Sol& sol, double coil_m, double field_T)
{
    sol.CoilLength = coil_m;
    sol.FirstHalf = sol.SecondHalf = coil_m / 2.0;
    sol.BfieldMax = field_T;
    sol.SetEdgeCorrection(false);
    sol.ComputeField();
}

class SolenoidBlock : public testing::Test {
protected:
    SolenoidBlock()
    {
        g_momentum_MeVc = kMomentum_MeVc;
        CurrentBeamLine().SetReferenceMomentumCalculation(&referenceMomentum);
        CurrentBeamLine().SetStripperEnergyCalculation(&stripperEnergy);
    }
    Creglage& fragment() { return *Global().lineSetup.settingFragment; }
    double rigidity(int q) const { return kMomentum_MeVc / (kMeVcPerTm * q); }
    test::InstalledSession state;
};

} // namespace

TEST_F(SolenoidBlock, PlaceInTheLine)
{
    BLOCK_Sol* sol = appendSolenoid();
    EXPECT_EQ(sol->GetKind(), blockkind::kSolenoid);
    EXPECT_TRUE(sol->IsOpticalElement());
    EXPECT_TRUE(sol->IsElement());
    for (int plane = 0; plane < 2; ++plane) {
        SCOPED_TRACE(plane);
        EXPECT_FALSE(sol->Plane(plane).Slit().IsUsed());
        EXPECT_FALSE(sol->Plane(plane).Slit().IsShown());
        EXPECT_FALSE(sol->Plane(plane).IsAngularAcceptanceUsed());
    }
    EXPECT_DOUBLE_EQ(sol->GetLengthCoefficient(), 0.6);
    EXPECT_DOUBLE_EQ(sol->StoredLength(), 0.5944);
    EXPECT_EQ(sol->GetPolarity(), 1);
    EXPECT_TRUE(sol->GetEdgeCorrection());
    EXPECT_TRUE(sol->GetStartFromLine());
    EXPECT_EQ(sol->GetTuningOption(), 0);

    // The length is the solenoid's, whatever is asked; the coefficient follows the geometry.
    sol->SecondHalf = 0.7028;   // total 1 m
    sol->SetLength(3.0, false);
    EXPECT_DOUBLE_EQ(sol->StoredLength(), 1.0);
    EXPECT_DOUBLE_EQ(sol->GetLength(false), 1.0);
    EXPECT_DOUBLE_EQ(sol->GetLengthCoefficient(), 0.5944);
    sol->SetEnabled(false);
    EXPECT_DOUBLE_EQ(sol->GetLength(false), 0.0);
    EXPECT_DOUBLE_EQ(sol->GetLength(true), 1.0);
}

TEST_F(SolenoidBlock, MatrixFollowsTheSettingFragment)
{
    struct Row {
        const char* what;
        int zMinusQ, polarity;
    };
    const Row rows[] = {{"fully stripped", 0, 1}, {"two electrons", 2, 1}, {"reversed field", 0, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::InstalledSession local;
        CurrentBeamLine().SetReferenceMomentumCalculation(&referenceMomentum);
        CurrentBeamLine().SetStripperEnergyCalculation(&stripperEnergy);
        appendDrift(1.0);
        BLOCK_Sol* sol = appendSolenoid();
        makeHardEdge(*sol, 0.6, 0.8);
        sol->SetChargeState(row.zMinusQ);
        sol->SetPolarity(row.polarity);
        EXPECT_TRUE(sol->RecalculateMatrix(false));
        // The ion at the block's charge state moves with the fragment's velocity behind the drift.
        const int q = 20 - row.zMinusQ;
        const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment(),
                                                      kMomentum_MeVc, 0.0);
        const Creglage ion(CurrentOptions().option, 20, 28, q);
        const double K = row.polarity * 0.8 / (2.0 * BrhoFromEnergy(E, ion.GetIonMass(CurrentNuclearData(),
                CurrentOptions().option), q));
        ExpectMatrixNear(sol->OwnMatrix(), StandardSolenoid(K, 0.6), kStandardTolerance);
        EXPECT_NEAR(sol->GetRigidity(), rigidity(q), kRigidityTolerance * rigidity(q));
    }
}

TEST_F(SolenoidBlock, RemoteRequestsNeedAutomaticRecalculation)
{
    BLOCK_Sol* sol = appendSolenoid();
    EXPECT_FALSE(sol->RecalculateMatrix(true));
    EXPECT_EQ(sol->OwnMatrix(), OPTICAL_MATRIX());
    sol->SetRemotePermission(1);
    EXPECT_TRUE(sol->RecalculateMatrix(true));
    EXPECT_NE(sol->OwnMatrix(), OPTICAL_MATRIX());
}

TEST_F(SolenoidBlock, MatrixForAParticleAtItsChargeStateOfTheBlock)
{
    BLOCK_Sol* sol = appendSolenoid();
    makeHardEdge(*sol, 0.6, 0.8);
    sol->SetChargeStateIndex(0);
    Creglage ion(CurrentOptions().option, 18, 22, 18);
    ion.SizeChargeStates();
    ion.SetChargeState(0, 16);
    sol->UpdateMatrixFor(ion, 5.0);
    EXPECT_EQ(ion.GetQ(), 16);
    const double K = 0.8 / (2.0 * BrhoFromEnergy(5.0, ion.GetIonMass(CurrentNuclearData(),
                                                                     CurrentOptions().option), 16));
    ExpectMatrixNear(sol->OwnMatrix(), StandardSolenoid(K, 0.6), kStandardTolerance);
}

TEST_F(SolenoidBlock, SystemMatrixAndBeamsToTheReferenceBlock)
{
    BLOCK_Drift* before = appendDrift(1.0);
    BLOCK_Sol* sol = appendSolenoid();
    BLOCK_Drift* after = appendDrift(2.0);
    BLOCK_Drift* further = appendDrift(0.5);
    for (BLOCK_Drift* drift : {before, after, further}) {
        drift->RecalculateMatrix(false);
        drift->UpdateCumulativeMatrix();
    }
    makeHardEdge(*sol, 0.6, 0.8);
    const double K = 0.8 / (2.0 * rigidity(20));
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment(),
                                                  kMomentum_MeVc, 0.0);
    const OPTICAL_MATRIX solenoid = StandardSolenoid(K, 0.6);

    struct Row {
        const char* what;
        bool fromLine;
        BLOCK* reference;
        OPTICAL_MATRIX expected;
    };
    const Row rows[] = {
        {"no reference", false, nullptr, solenoid},
        {"reference before the solenoid", false, before, solenoid},
        {"the solenoid itself", false, sol, solenoid},
        {"the next drift", false, after, Times(Drift(2.0), solenoid)},
        {"two drifts on", false, further, Times(Drift(2.5), solenoid)},
        {"from the start of the line", true, further, Times(Drift(2.5), Times(solenoid, Drift(1.0)))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sol->SetStartFromLine(row.fromLine);
        sol->TransportToReference(fragment(), E, true, row.reference);
        ExpectMatrixNear(sol->SystemMatrix(), row.expected, kStandardTolerance);
    }

    // The beams through the last system: sigmas in quadrature, centroids linearly; radius and radial angle
    // in the last two elements.
    const BEAM sigmas(1.0, 4.0, 2.0, 3.0, 0.0, 0.2);
    const BEAM centroids(0.5, -1.0, 0.0, 2.0, 0.0, 0.0);
    sol->InputSigmas().Assign(sigmas);
    sol->InputCentroids().Assign(centroids);
    sol->TransportToReference(fragment(), E, true, further);
    const OPTICAL_MATRIX& R = sol->SystemMatrix();
    double outSigma[4], outCentroid[4];
    for (int i = 0; i < 4; ++i) {
        double sum = 0.0, linear = 0.0;
        for (int j = 0; j < 6; ++j) {
            sum += R(i, j) * sigmas(j, 0) * R(i, j) * sigmas(j, 0);
            linear += R(i, j) * centroids(j, 0);
        }
        outSigma[i] = std::sqrt(sum);
        outCentroid[i] = linear;
        EXPECT_NEAR(sol->OutputSigmas()(i, 0), outSigma[i], 1e-12) << i;
        EXPECT_NEAR(sol->OutputCentroids()(i, 0), outCentroid[i], 1e-12) << i;
    }
    EXPECT_NEAR(sol->OutputSigmas()(l, 0), std::hypot(outSigma[x], outSigma[y]), 1e-12);
    EXPECT_NEAR(sol->OutputSigmas()(d, 0), std::hypot(outSigma[a], outSigma[b]), 1e-12);
    EXPECT_NEAR(sol->OutputCentroids()(l, 0), std::hypot(outCentroid[x], outCentroid[y]), 1e-12);
    EXPECT_NEAR(sol->OutputCentroids()(d, 0), std::hypot(outCentroid[a], outCentroid[b]), 1e-12);
}

TEST_F(SolenoidBlock, ReferenceMatricesGivenInCentimetresAreConverted)
{
    BLOCK_Sol* sol = appendSolenoid();
    auto* quadrupole = static_cast<BLOCK_Drift*>(Append(blockkind::kDrift));
    quadrupole->SetLength(0.4, true);
    quadrupole->SetKind(BLOCK_Drift::kMultipole);
    quadrupole->SetMagneticField(3.0);
    quadrupole->RebuildMultipole();
    ASSERT_EQ(quadrupole->OwnMatrix().GetUnits(), kUnitsCentimetre);
    OPTICAL_MATRIX inMillimetres = quadrupole->OwnMatrix();
    MATRIX::ConvertUnits(inMillimetres, kUnitsMillimetre, kFirstOrderKind);

    sol->SetStartFromLine(false);
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment(),
                                                  kMomentum_MeVc, 0.0);
    sol->TransportToReference(fragment(), E, true, nullptr);
    const OPTICAL_MATRIX alone = sol->SystemMatrix();
    sol->TransportToReference(fragment(), E, true, quadrupole);
    ExpectMatrixNear(sol->SystemMatrix(), Times(inMillimetres, alone), 1e-12);
}

TEST_F(SolenoidBlock, TuningFindsThePointToParallelField)
{
    // Behind a hard-edge solenoid and a drift D, (x|a) = C (S / K + D C): its first zero is the quarter
    // turn K L = pi / 2, where a point on the axis is imaged to infinity.
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        test::InstalledSession local;
        CurrentBeamLine().SetReferenceMomentumCalculation(&referenceMomentum);
        CurrentBeamLine().SetStripperEnergyCalculation(&stripperEnergy);
        BLOCK_Sol* sol = appendSolenoid();
        BLOCK_Drift* drift = appendDrift(1.5);
        drift->RecalculateMatrix(false);
        drift->SetName("Image", true);
        const double L = 0.6;
        const double target = std::numbers::pi * rigidity(20) / L;   // T, K L = pi / 2
        makeHardEdge(*sol, L, 0.7 * target);
        sol->state = state;
        sol->SetStartFromLine(false);
        sol->SetTuningOption(12 + 1);   // (x|a)
        ASSERT_EQ(sol->SetReferenceBlock(drift), 1);

        sol->TuneToMomentum(kMomentum_MeVc);
        const double gridStep = std::pow(100.0, 1.0 / 1024.0) - 1.0;   // 0.45 % between neighbours
        EXPECT_NEAR(sol->BfieldMax, target, 0.5 * gridStep * target);
        EXPECT_EQ(sol->state, state);
        EXPECT_NEAR(sol->Current, sol->B_inf / sol->MAconstant, 1e-9 * sol->Current);
        // The block's matrix is rebuilt for the tuned field.
        const double K = sol->BfieldMax / (2.0 * rigidity(20));
        ExpectMatrixNear(sol->OwnMatrix(), StandardSolenoid(K, L), kStandardTolerance);
        EXPECT_NEAR(sol->TuningQuantity(), 0.0, 0.01 * L);
    }
}

TEST_F(SolenoidBlock, TuningFindsTheWaistAtTheReference)
{
    BLOCK_Sol* sol = appendSolenoid();
    BLOCK_Drift* drift = appendDrift(2.0);
    drift->RecalculateMatrix(false);
    drift->SetName("Waist", true);
    makeHardEdge(*sol, 0.6, 0.5);
    sol->SetStartFromLine(false);
    sol->SetTuningOption(4);   // the beam's radius
    ASSERT_EQ(sol->SetReferenceBlock(drift), 1);
    sol->InputSigmas().Assign(BEAM(2.0, 5.0, 2.0, 5.0, 0.0, 0.0));

    sol->TuneToMomentum(kMomentum_MeVc);
    const double tuned = sol->BfieldMax;
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment(),
                                                  kMomentum_MeVc, 0.0);
    const auto radiusAt = [&](double field) {
        sol->BfieldMax = field;
        sol->TransportToReference(fragment(), E, true, drift);
        return sol->TuningQuantity();
    };
    const double best = radiusAt(tuned);
    for (double factor : {0.99, 1.01}) {
        SCOPED_TRACE(factor);
        EXPECT_LT(best, radiusAt(factor * tuned));
    }
}

TEST_F(SolenoidBlock, TuningStartsFromAtLeastATenthOfATesla)
{
    BLOCK_Sol* sol = appendSolenoid();
    BLOCK_Drift* drift = appendDrift(1.0);
    drift->RecalculateMatrix(false);
    drift->SetName("End", true);
    makeHardEdge(*sol, 0.6, 0.0);
    sol->SetStartFromLine(false);
    sol->SetTuningOption(13);
    ASSERT_EQ(sol->SetReferenceBlock(drift), 1);
    sol->TuneToMomentum(kMomentum_MeVc);
    // The quarter turn lies at 2.6 T, outside the grid 0.01..1 T: the search ends at its top.
    EXPECT_GT(sol->BfieldMax, 0.95);
    EXPECT_LE(sol->BfieldMax, 1.0 + 1e-12);
}

namespace {

// A transport as the solenoid relies on it: it leaves the previous block's distributions after the slits
// and its angles, and the solenoid's momentum distributions; or, with nothing arriving, none of them.
class DistributionTransport : public FragmentTransport {
public:
    DistributionTransport(BLOCK* previous, BLOCK_Sol* solenoid, bool arrives)
        : m_previous(previous), m_solenoid(solenoid), m_arrives(arrives)
    {
    }
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(Ccalc&, ObmenStruct*, distrFour*, int, int full, int reset) override
    {
        ++calls;
        xMaxAtCall = m_previous->Plane(0).PositionAfterSlits()->MaxValue();
        fullRun = full;
        resetRun = reset;
        if (!m_arrives)
            return 0.0;
        fillGaussian(m_previous->Plane(0).PositionAfterSlits(), 1.0, 3.0);
        fillGaussian(m_previous->Plane(1).PositionAfterSlits(), -2.0, 4.0);
        fillGaussian(m_previous->Plane(0).AngleDistribution(), 0.5, 6.0);
        fillGaussian(m_previous->Plane(1).AngleDistribution(), -0.25, 8.0);
        fillGaussian(m_solenoid->MomentumDistribution(1), kMomentum_MeVc, 15.0);
        return 0.5;
    }
    static void fillGaussian(distribution* d, double mean, double sigma)
    {
        d->SetRange(mean - 6.0 * sigma, mean + 6.0 * sigma);
        for (int i = 0; i <= d->GetNumberOfBins(); ++i) {
            const double u = (d->GetX(i) - mean) / sigma;
            d->SetBin(i, std::exp(-0.5 * u * u));
        }
    }

    int calls = 0;
    double xMaxAtCall = -1.0;   // the previous block's X distribution after the slits when called
    int fullRun = -1, resetRun = -1;

private:
    BLOCK* m_previous;
    BLOCK_Sol* m_solenoid;
    bool m_arrives;
};

class SolenoidInputBeam : public SolenoidBlock {
protected:
    SolenoidInputBeam()
    {
        previous = appendDrift(1.0);
        sol = appendSolenoid();
        // The line's beam: 1.5 mm, 3.3 mrad in both planes, 0.15 % in momentum, 2 mm in length.
        CurrentBeamLine().Optics().beam.Assign(BEAM(1.5, 3.3, 1.5, 3.3, 2.0, 0.15));
        RecalculateBeamLine();
        DistributionTransport::fillGaussian(previous->Plane(0).PositionAfterSlits(), 0.0, 1.0);   // stale
    }
    DistributionTransport& install(bool arrives)
    {
        auto transport = std::make_unique<DistributionTransport>(previous, sol, arrives);
        DistributionTransport& installed = *transport;
        InstallFragmentTransport(std::move(transport));
        return installed;
    }
    BLOCK_Drift* previous = nullptr;
    BLOCK_Sol* sol = nullptr;
    double energy = 0.0, energySpread = 0.0, momentum = 0.0, spread = 0.0;
};

} // namespace

TEST_F(SolenoidInputBeam, FromTheDistributionsInFrontOfTheSolenoid)
{
    const DistributionTransport& transport = install(true);
    EXPECT_TRUE(sol->PrepareInputBeams(energy, energySpread, momentum, spread));
    EXPECT_EQ(transport.calls, 1);
    EXPECT_EQ(transport.xMaxAtCall, 0.0);   // the stale distribution was cleared first
    EXPECT_EQ(transport.fullRun, 0);        // a trial run: the fragment keeps no results
    EXPECT_EQ(transport.resetRun, 0);

    // Means and widths of Gaussians sampled on 64 bins over +-6 sigma.
    const double tolerance = 1e-3;
    const double centroids[] = {1.0, 0.5, -2.0, -0.25};
    const double sigmas[] = {3.0, 6.0, 4.0, 8.0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sol->InputCentroids()(i, 0), centroids[i], tolerance * sigmas[i]);
        EXPECT_NEAR(sol->InputSigmas()(i, 0), sigmas[i], tolerance * sigmas[i]);
    }
    EXPECT_NEAR(momentum, kMomentum_MeVc, 0.01);
    EXPECT_NEAR(energy, EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment(),
                                                     kMomentum_MeVc, 0.0), 1e-6);
    EXPECT_NEAR(energySpread, EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(),
                                                           fragment(), kMomentum_MeVc + 15.0, 0.0) - energy,
                1e-3 * energySpread);
    EXPECT_NEAR(spread, 15.0 / kMomentum_MeVc * 100.0, 1e-3 * spread);   // percent
    EXPECT_DOUBLE_EQ(sol->InputSigmas()(d, 0), spread);
    EXPECT_DOUBLE_EQ(sol->InputSigmas()(l, 0), 2.0);
    EXPECT_DOUBLE_EQ(sol->InputCentroids()(l, 0), 0.0);
    EXPECT_DOUBLE_EQ(sol->InputCentroids()(d, 0), 0.0);
}

TEST_F(SolenoidInputBeam, FromTheLineCalculationWhenNothingArrives)
{
    const DistributionTransport& transport = install(false);
    EXPECT_FALSE(sol->PrepareInputBeams(energy, energySpread, momentum, spread));
    EXPECT_EQ(transport.calls, 1);
    // No material on the way: the energy of the momentum behind the stripper, with the calculation's
    // smallest spread.
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment(),
                                                  kMomentum_MeVc, 0.0);
    EXPECT_NEAR(energy, E, 1e-9 * E);
    EXPECT_NEAR(energySpread, 1e-6 * E, 1e-9 * E);
    EXPECT_NEAR(momentum, kMomentum_MeVc, 1e-6);
    const double dp = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), fragment(),
                                                   E + energySpread, 0.0) - momentum;
    EXPECT_NEAR(spread, dp / momentum * 100.0, 1e-9);
    // The beam centred, its size what the line calculation's detectors see at the drift: the envelope
    // follows no angles, so the larger of its half size and the line's beam in front of the drift, 1.5 mm
    // both; the angles the line's.
    EXPECT_NEAR(sol->InputSigmas()(x, 0), 1.5, 1e-12);
    EXPECT_NEAR(sol->InputSigmas()(y, 0), 1.5, 1e-12);
    EXPECT_DOUBLE_EQ(sol->InputSigmas()(a, 0), 3.3);
    EXPECT_DOUBLE_EQ(sol->InputSigmas()(b, 0), 3.3);
    for (int i = 0; i < kOpticCoordinates; ++i)
        EXPECT_EQ(sol->InputCentroids()(i, 0), 0.0) << i;
}

TEST_F(SolenoidInputBeam, TheStatesOwnTransportCarriesTheSettingFragmentToTheSolenoid)
{
    // The line transport of the state: the beam in front of the solenoid from its distributions.
    EXPECT_TRUE(sol->PrepareInputBeams(energy, energySpread, momentum, spread));
    distribution& carried = *sol->MomentumDistribution(BLOCK::kOutgoingMomentum);
    EXPECT_NEAR(momentum, carried.Mean(), 1e-9 * momentum);
    EXPECT_NEAR(spread, carried.Sigma() / carried.Mean() * 100.0, 1e-9);
}

TEST_F(SolenoidInputBeam, EnergyAndMomentumFloors)
{
    install(false);
    g_momentum_MeVc = 0.0;   // nothing leaves the stripper
    EXPECT_FALSE(sol->PrepareInputBeams(energy, energySpread, momentum, spread));
    EXPECT_DOUBLE_EQ(energy, 0.1);
    EXPECT_DOUBLE_EQ(momentum, 0.0);
    EXPECT_DOUBLE_EQ(spread, 0.0);   // divided by 0.01 MeV/c, not by 0
}
