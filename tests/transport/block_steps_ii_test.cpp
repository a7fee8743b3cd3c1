// The angular acceptance, rotation, shift and re-alignment steps of the transport.
#include "beamline/line_in_force.h"
#include "transport/block_steps.h"

#include "beamline/BLOCK_Compound.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_walkers.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BLOCK_Shift.h"
#include "beamline/line_sweeps_fixture.h"
#include "block_step_fixture.h"
#include "transport/kinematics_matrix_fill.h"
#include "numerics/BEAM.h"
#include "numerics/distribution2.h"
#include "transport/transport_in_force.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::Append;
using test::AppendDrift;
using test::BlockStepFixture;

namespace {

void OpenSlits(BLOCK& block)
{
    block.Plane(0).Slit().SetUsed(false);
    block.Plane(1).Slit().SetUsed(false);
}

// The slit and optics steps of an open drift, as the driver runs them.
void PassDrift(BLOCK& drift, Ccalc& fragment)
{
    OpenSlits(drift);
    BlockStepFixture::Target().CopyDistributions();
    TransportSlitsAndObjects(drift, fragment);
    TransportOptics(static_cast<BLOCK_Optic&>(drift), fragment);
}

double Centroid(int coordinate, int bin) { return BlockStepFixture::Set().Spectrum(coordinate).GetBin(bin); }

void SetCentroids(int coordinate, double value)
{
    distribution2& s = BlockStepFixture::Set().Spectrum(coordinate);
    for (int j = 0; j <= s.GetNumberOfBins(); ++j)
        s.SetBin(j, value);
}

} // namespace

TEST(TransportAcceptance, EllipseTakesTheRootOfTheSinWeightedShare)
{
    const double sigma = 3.0;   // mrad, the fragment's angle behind the first drift
    struct Case {
        const char* name;
        double halfWidth;
        int shape;
        double factor;
    };
    // For a Gaussian of sigma s: within -+a the plain share is erf(a / (s sqrt 2)) and the |sin|-weighted
    // share 1 - exp(-a^2 / 2 s^2).
    const Case cases[] = {
        {"wide", 1000.0, 1, 1.0},
        {"rectangle", sigma, 0, std::erf(1.0 / std::sqrt(2.0))},
        {"ellipse", sigma, 1, std::sqrt(1.0 - std::exp(-0.5))},
        {"narrow ellipse", 0.5 * sigma, 1, std::sqrt(1.0 - std::exp(-0.125))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockStepFixture f(1.0, sigma);
        BLOCK* first = AppendDrift(1.0);
        auto* second = static_cast<BLOCK_Optic*>(AppendDrift(1.0));
        RecalculateBeamLine();
        f.FillSet(8000.0, 0.01, first);
        PassDrift(*first, f.fragment);
        BLOCK_Component& x = second->Plane(0);
        x.SetAngularAcceptanceUsed(true);
        x.SetAngularAcceptance(c.halfWidth);
        second->SetAngularAcceptanceShape(c.shape);
        const double before = f.Target().PlaneRecord(0).distributions[BLOCK_Cible_Component::kAngle]->Sigma();
        EXPECT_NEAR(TransportAcceptance(*second, f.fragment, false), c.factor, 0.01 * c.factor);
        EXPECT_NEAR(x.GetAngularTransmission(), c.factor, 0.01 * c.factor);
        EXPECT_EQ(second->Plane(1).GetAngularTransmission(), 1.0);
        // The cut reaches the fragment's initial angle at the target ((a|a) = 1 of the drift).
        const double after = f.Target().PlaneRecord(0).distributions[BLOCK_Cible_Component::kAngle]->Sigma();
        if (c.factor < 1.0) {
            EXPECT_LT(after, 0.95 * before);
        } else {
            EXPECT_NEAR(after, before, 1e-9);
        }
    }
}

TEST(TransportRotate, QuarterTurnsExchangeAndHalfTurnsMirror)
{
    struct Case {
        double angle;
        double xMean, yMean;            // of the block's cut distributions
        double xCentroid, yCentroid;    // of the set
    };
    // In front: X cut about +3 mm, Y about +5 mm; centroids X +1, Y +2.
    const Case cases[] = {
        {180.0, -3.0, -5.0, -1.0, -2.0},
        {-90.0, -5.0, 3.0, -2.0, 1.0},
        {90.0, 5.0, -3.0, 2.0, -1.0},
        {45.0, 3.0, 5.0, 1.0, 2.0},   // other angles only copy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        BlockStepFixture f;
        BLOCK* drift = AppendDrift(1.0);
        auto* rotate = static_cast<BLOCK_Rotate*>(Append(blockkind::kRotate));
        rotate->SetAngle(c.angle);
        f.FillSet(8000.0, 0.01, drift);
        drift->Plane(0).PositionAfterSlits()->SetGauss(-4.0, 4.0, 3.0, 1.0);
        drift->Plane(1).PositionAfterSlits()->SetGauss(-4.0, 4.0, 5.0, 1.0);
        SetCentroids(distrFour::kX, 1.0);
        SetCentroids(distrFour::kY, 2.0);
        TransportRotate(*rotate);
        EXPECT_NEAR(rotate->Plane(0).PositionAfterSlits()->Mean(), c.xMean, 1e-3);
        EXPECT_NEAR(rotate->Plane(1).PositionAfterSlits()->Mean(), c.yMean, 1e-3);
        EXPECT_NEAR(rotate->Plane(0).PositionBeforeSlits()->Mean(), c.xMean, 1e-3);
        EXPECT_NEAR(Centroid(distrFour::kX, 7), c.xCentroid, 1e-12);
        EXPECT_NEAR(Centroid(distrFour::kY, 7), c.yCentroid, 1e-12);
        EXPECT_STREQ(f.Set().Spectrum(distrFour::kX).GetTitle(), distrFour::CoordinateName(distrFour::kX));
    }
}

TEST(TransportShift, MovesPositionsAndAnglesByMinusTheOffsets)
{
    BlockStepFixture f;
    BLOCK* drift = AppendDrift(1.0);
    auto* shift = static_cast<BLOCK_Shift*>(Append(blockkind::kShift));
    f.FillSet(8000.0, 0.01, drift);
    drift->Plane(0).PositionAfterSlits()->SetGauss(-4.0, 4.0, 3.0, 1.0);
    drift->Plane(1).AngleDistribution()->SetGauss(-4.0, 4.0, 0.0, 1.0);

    // Zero offsets only copy.
    TransportShift(*shift, f.fragment);
    EXPECT_NEAR(shift->Plane(0).PositionAfterSlits()->Mean(), 3.0, 1e-3);
    EXPECT_EQ(Centroid(distrFour::kX, 3), 0.0);

    shift->SetShift(2.0, 0.0, 0.0, -1.5);
    TransportShift(*shift, f.fragment);
    EXPECT_NEAR(shift->Plane(0).PositionAfterSlits()->Mean(), 1.0, 1e-3);
    EXPECT_NEAR(shift->Plane(0).PositionBeforeSlits()->Mean(), 1.0, 1e-3);
    EXPECT_NEAR(shift->Plane(1).AngleDistribution()->Mean(), 1.5, 1e-3);
    EXPECT_NEAR(Centroid(distrFour::kX, 3), -2.0, 1e-12);
    EXPECT_NEAR(Centroid(distrFour::kAngleY, 3), 1.5, 1e-12);
    EXPECT_NEAR(Centroid(distrFour::kY, 3), 0.0, 1e-12);
}

TEST(RealignOutput, StoppingFactorIsTheFoldedShareAboveZero)
{
    BlockStepFixture f;
    auto* foil = static_cast<BLOCK_Compound*>(Append(blockkind::kMaterial));
    auto* drift = AppendDrift(1.0);
    distrFour& set = f.Set();
    set.Fragment().Assign(f.fragment);

    // Energies -2..6 MeV/u: a Gaussian of mean 2 and sigma 1.5, each slice 0.5 wide.
    const auto fillEnergies = [&](double mean) {
        set.SetAxis(distrFour::kEnergy, false);
        set.Spectrum(distrFour::kEnergy).SetRange(mean - 4.0, mean + 4.0);
        set.AlignAll();
        set.ClearAll();
        for (int j = 0; j <= set.Spectrum(distrFour::kEnergy).GetNumberOfBins(); ++j) {
            const double e = set.Spectrum(distrFour::kEnergy).GetGridX(j);
            set.Spectrum(distrFour::kIntensity).SetBin(j, std::exp(-0.5 * (e - mean) * (e - mean) / 2.25));
            set.Spectrum(distrFour::kEnergyDown).SetBin(j, 0.5);
            set.Spectrum(distrFour::kEnergyUp).SetBin(j, 0.5);
        }
        set.MomentumFromEnergy(f.state.state().options, f.state.state().nuclear, false);
        set.SyncToAxis();
    };
    fillEnergies(2.0);
    RealignOutput(*foil, f.fragment, 1);
    const double share = 0.5 * std::erfc(-2.0 / std::hypot(1.5, 0.5) / std::sqrt(2.0));
    EXPECT_NEAR(foil->GetUnstoppedFactor(), share, 0.01);
    EXPECT_TRUE(BlockStepFixture::Flags().alive);
    // The slices that straddle zero keep a small positive energy with less intensity.
    set.SetAxis(distrFour::kEnergy, true);
    EXPECT_GT(set.Spectrum(distrFour::kEnergy).Low(), 0.0);
    distribution& output = *foil->MomentumDistribution(BLOCK::kOutgoingMomentum);
    EXPECT_GE(output.Low(), 0.0);
    EXPECT_NEAR(output.MaxValue(), 1.0, 1e-9);

    // An optical block with the spectrum above zero only rebuilds its momentum distribution.
    fillEnergies(50.0);
    RealignOutput(*drift, f.fragment, 1);
    set.SetAxis(distrFour::kEnergy, true);
    EXPECT_NEAR(set.Spectrum(distrFour::kEnergy).Low(), 46.0, 0.2);
    EXPECT_NEAR(drift->MomentumDistribution(BLOCK::kOutgoingMomentum)->Mean(),
                MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), f.fragment, 50.0,
                                             0.0), 0.01 * MomentumFromEnergyPerNucleon(CurrentOptions(),
                                                     CurrentNuclearData(), f.fragment, 50.0, 0.0));

    // All of it below zero: the fragment is stopped.
    fillEnergies(-10.0);
    foil->SetUnstoppedFactor(1.0);
    RealignOutput(*foil, f.fragment, 1);
    EXPECT_FALSE(BlockStepFixture::Flags().alive);
    EXPECT_EQ(foil->GetUnstoppedFactor(), 0.0);
    // ... and once stopped, the re-alignment only clears.
    RealignOutput(*drift, f.fragment, 0);
    EXPECT_EQ(drift->MomentumDistribution(BLOCK::kIncomingMomentum)->MaxValue(), 0.0);
    BlockStepFixture::Flags().alive = true;
}

TEST(TransportAcceptance, KinematicsMatrixIsCutAndTheSetReweighted)
{
    // 48Ca + 9Be -> 46Ar + 11C at 140 MeV/u: a two-body product described by the kinematics matrix.
    BlockStepFixture f(1.0, 2.0);
    f.state.state().options.CurrentDistributionPoints = 32;
    BLOCK_Cible& target = f.Target();
    target.Material().SetIngredientZ(0, 4, true);
    MatrixKinem& m = target.Kinematics();
    const Celement argon(18, 28, 0, 0);
    const CalculationContext context = CalculationContextOf(f.state.state());
    ASSERT_GT(FillMatrixKinem(context, m, argon, nullptr, nullptr, 0.0, 0.0, false, 0), 0.0);
    ASSERT_EQ(m.ApplyToDistribution(2, true, false, true), 1);
    m.EnergySpread()->SetGauss(-1.5, 1.5, 0.0, 0.5);
    const double weight = m.LayerIntegral(0) + m.LayerIntegral(1);
    const double thetaMax = m.GetThetaMax();

    Ccalc fragment(18, 28);
    fragment.SetValuesToOne();
    f.fragment = fragment;
    auto* block = static_cast<BLOCK_Optic*>(AppendDrift(1.0));
    const double E = m.GetDistribution()->Mean();
    f.FillSet(MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), fragment, E, 0.0), 0.02,
              block);
    // The fragment's angles as the reaction leaves them, wider than the acceptance below.
    for (int plane = 0; plane < 2; ++plane) {
        f.Target().PlaneRecord(plane).distributions[BLOCK_Cible_Component::kAngle]->SetGauss(
            -thetaMax, thetaMax, 0.0, thetaMax / 3.0);
        PreviousEnabledBlock(block)->Plane(plane).AngleDistribution()->Assign(
            *f.Target().PlaneRecord(plane).distributions[BLOCK_Cible_Component::kAngle]);
    }
    BLOCK_Component& x = block->Plane(0);
    x.SetAngularAcceptanceUsed(true);
    x.SetAngularAcceptance(thetaMax / 6.0);
    block->SetAngularAcceptanceShape(0);
    const double plain = std::erf(0.5 / std::sqrt(2.0));

    const double factor = TransportAcceptance(*block, f.fragment, true);
    EXPECT_GT(factor, 0.0);
    EXPECT_LE(factor, plain * 1.01);
    // The matrix lost the products outside the acceptance; a block right behind the target leaves the
    // set's intensities unflagged.
    EXPECT_LT(m.LayerIntegral(0) + m.LayerIntegral(1), 0.9 * weight);
    EXPECT_FALSE(BlockStepFixture::Flags().acceptance);
    EXPECT_TRUE(f.Set().IsValid());
}

TEST(RotateCoordinates, QuarterTurnAndItsInverse)
{
    BEAM in(1.0, 2.0, 3.0, 4.0, 0.0, 0.0);
    BEAM out;
    RotateCoordinates(in, out, 90.0, 1);
    EXPECT_NEAR(out(0, 0), 3.0, 1e-12);
    EXPECT_NEAR(out(2, 0), -1.0, 1e-12);
    EXPECT_NEAR(out(1, 0), 4.0, 1e-12);
    EXPECT_NEAR(out(3, 0), -2.0, 1e-12);
    BEAM back;
    RotateCoordinates(back, out, 90.0, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(back(i, 0), in(i, 0), 1e-12) << i;
}
