#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_M.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/CurvedProfile.h"
#include "beamline/CustomShape.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "nucdata/distrFour.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "beamline/MatrixKinem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zefo {
namespace {

using test::Append;

template <class T>
T* AppendAs(int kind)
{
    return static_cast<T*>(Append(kind));
}

// mg/cm2 of a layer of the given micron at density rho, normal to the beam: t = 0.1 rho x.
double MgCm2(double micron, double density_gcm3) { return 0.1 * density_gcm3 * micron; }

TEST(MatterBlocks, NewBlocksHaveTheirKindsDefaults)
{
    ScopedSession state;
    const struct {
        int kind, Z;
        int reactions;
        double tofResolution_ns;
    } rows[] = {{0, 4, 1, 0.001}, {1, 4, 1, 0.001}, {2, 4, 0, -1}, {3, 14, 0, -1}, {4, 74, 0, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        auto* block = AppendAs<BLOCK_Compound_CS>(row.kind);
        EXPECT_EQ(block->GetCategory(), blockcategory::kMatter);
        EXPECT_EQ(block->Material().GetElementZ(0), row.Z);
        for (int plane = 0; plane < 2; ++plane) {
            EXPECT_FALSE(block->Plane(plane).Slit().IsUsed());
            EXPECT_FALSE(block->Plane(plane).Slit().IsShown());
            EXPECT_FALSE(block->Plane(plane).IsAngularAcceptanceUsed());
        }
        EXPECT_EQ(block->SlitPair().slitShape, 1);
        EXPECT_EQ(block->GetState(), 1);
        EXPECT_EQ(block->GetFlag(), row.reactions);
        EXPECT_EQ(block->GetReactionScaling(), 1.0);
        if (row.tofResolution_ns >= 0) {
            EXPECT_EQ(block->GetTofResolution(), row.tofResolution_ns);
        }
        block->SetUnreactedFactor(0.3);
        block->ResetTransmission();
        EXPECT_EQ(block->GetUnreactedFactor(), 1.0);
        EXPECT_EQ(block->GetChargeStateFactor(), 1.0);
        EXPECT_EQ(block->GetUnstoppedFactor(), 1.0);
    }
}

TEST(MatterBlocks, MaterialBlockIsSiliconWithFourDetectorCalibrations)
{
    ScopedSession state;
    auto* detector = AppendAs<BLOCK_M>(blockkind::kMaterial);
    EXPECT_EQ(detector->Material().GetElementZ(0), 14);
    EXPECT_EQ(detector->GetThickness(), 0.0);
    const char* units[] = {"ns", "MeV", "mm", "mm"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(detector->GetCalibration(i).GetName(), units[i]);
        EXPECT_EQ(detector->GetCalibration(i).GetAch(), 1.0);
    }

    auto* cup = AppendAs<BLOCK_FC>(blockkind::kFaradayCup);
    EXPECT_EQ(cup->Material().GetElementZ(0), 74);
    EXPECT_DOUBLE_EQ(cup->Material().ThicknessInUnit(0), 1e10);
    EXPECT_GT(cup->GetThickness(), 1e10);   // mg/cm2 of tungsten: thicker than the micron figure
}

TEST(MatterBlocks, ChargeStateUseFlagStoresOneForPositiveValues)
{
    ScopedSession state;
    auto* block = AppendAs<BLOCK_Compound>(blockkind::kMaterial);
    for (const auto& [value, stored] : {std::pair{5, 1}, {0, 0}, {-3, 0}, {1, 1}}) {
        block->SetState(value);
        EXPECT_EQ(block->GetState(), stored) << value;
    }
}

// Plane factors 0.5 (X space) and 0.8 (Y space), material factors 0.9, 1 and 0.5.
void setFactors(BLOCK_Compound& block)
{
    block.Plane(0).SetSpaceTransmission(0.5);
    block.Plane(1).SetSpaceTransmission(0.8);
    block.SetUnreactedFactor(0.9);
    block.SetChargeStateFactor(1.0);
    block.SetUnstoppedFactor(0.5);
}

TEST(MatterBlocks, TransmissionMultipliesTheMaterialFactorsIntoTheColumns)
{
    ScopedSession state;
    auto* block = AppendAs<BLOCK_Compound>(blockkind::kWedge);
    setFactors(*block);
    EXPECT_NEAR(block->Transmission(nullptr), 0.18, 1e-15);

    std::vector<double> row(20, -1.0);
    block->SetColumns(3, 8);
    EXPECT_NEAR(block->Transmission(row.data()), 0.18, 1e-15);
    const double expected[] = {0.18, 0.5, 0.8, 1.0, 1.0, 0.9, 1.0, 0.5};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(row[3 + i], expected[i], 1e-15) << i;
    EXPECT_EQ(row[2], -1.0);
    EXPECT_EQ(row[11], -1.0);

    auto* target = CurrentBeamLine().TargetBlock();
    setFactors(*target);
    target->SetThicknessFactor(2.0);
    target->SetColumns(0, 9);
    std::fill(row.begin(), row.end(), -1.0);
    EXPECT_NEAR(target->Transmission(row.data()), 0.36, 1e-15);
    EXPECT_NEAR(row[0], 0.36, 1e-15);
    EXPECT_EQ(row[5], 0.9);
    EXPECT_EQ(row[8], 2.0);
    EXPECT_EQ(row[9], -1.0);
}

TEST(MatterBlocks, FaradayCupWritesOnlyItsTwoColumns)
{
    ScopedSession state;
    auto* cup = AppendAs<BLOCK_FC>(blockkind::kFaradayCup);
    setFactors(*cup);
    cup->SetColumns(4, 2);
    std::vector<double> row(16, -1.0);
    EXPECT_NEAR(cup->Transmission(row.data()), 0.18, 1e-15);
    EXPECT_NEAR(row[4], 0.18, 1e-15);
    EXPECT_EQ(row[5], 0.5);
    for (int i = 6; i < 16; ++i)
        EXPECT_EQ(row[i], -1.0) << i;   // the next block's columns stay untouched
}

TEST(MatterBlocks, TargetResetRenewsWhatTheTransportLeft)
{
    ScopedSession state;
    state.state().options.CurrentDistributionPoints = 32;   // the bin count in force
    state.state().options.values.Distribution_NPsimple = 32;  // the option the coordinate sets read
    BLOCK_Cible* target = CurrentBeamLine().TargetBlock();

    target->SetThicknessFactor(1e-200);
    EXPECT_EQ(target->GetThicknessFactor(), 1e-99);
    target->SetThicknessFactor(3.0);

    // A matrix never allocated stays so; one allocated takes the bin count in force.
    target->ResetTransmission();
    EXPECT_EQ(target->GetThicknessFactor(), 1.0);
    EXPECT_EQ(target->Kinematics().GetNumberOfBins(), 0);
    target->Kinematics().Allocate(16);
    target->PlaneRecord(0).distributions[3]->SetBin(0, 7.0);
    target->ResetTransmission();
    EXPECT_EQ(target->Kinematics().GetNumberOfBins(), 32);
    EXPECT_EQ(target->PlaneRecord(0).distributions[3]->GetBin(0), 0.0);
    EXPECT_EQ(target->PlaneRecord(1).distributions[6]->GetNumberOfBins(), 32);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(target->DistributionSet(i).Count(), distrFour::kCoordinateCount);
        EXPECT_EQ(target->DistributionSet(i).Bins(), 32);
    }
}

TEST(MatterBlocks, TargetKeepsACopyOfItsCoordinateSetAndRestoresASavedOne)
{
    ScopedSession state;
    BLOCK_Cible* target = CurrentBeamLine().TargetBlock();
    distrFour& current = target->DistributionSet(0);
    current.Spectrum(distrFour::kEnergy).SetBin(4, 250.0);
    target->CopyDistributions();
    EXPECT_EQ(target->DistributionSet(1).Spectrum(distrFour::kEnergy).GetBin(4), 250.0);

    // A calculation on the side overwrites everything the transport left in the target: the sets, the
    // plane records, the momentum distributions and the kinematics matrix. Restoring brings back the saved
    // ones (the matrix itself, which the side calculation did not see).
    distribution& spot = *target->PlaneRecord(1).distributions[BLOCK_Cible_Component::kPosition];
    spot.SetGauss(-3.0, 3.0, 0.0, 1.0);
    target->PlaneRecord(1).position[0] = 0.7;
    target->MomentumDistribution(BLOCK::kOutgoingMomentum)->SetGauss(-30.0, 30.0, 0.0, 10.0);
    const MatrixKinem* matrix = &target->Kinematics();
    const BLOCK_Cible::TransportState saved = target->SaveTransportState();
    EXPECT_NE(&target->Kinematics(), matrix);
    current.Spectrum(distrFour::kEnergy).SetBin(4, 80.0);
    target->DistributionSet(1).Spectrum(distrFour::kEnergy).SetBin(4, 81.0);
    spot.Clear();
    target->PlaneRecord(1).position[0] = 0.0;
    target->MomentumDistribution(BLOCK::kOutgoingMomentum)->Clear();
    target->RestoreTransportState(saved);
    EXPECT_EQ(current.Spectrum(distrFour::kEnergy).GetBin(4), 250.0);
    EXPECT_EQ(target->DistributionSet(1).Spectrum(distrFour::kEnergy).GetBin(4), 250.0);
    EXPECT_NEAR(spot.Sigma(), 1.0, 0.05);
    EXPECT_EQ(target->PlaneRecord(1).position[0], 0.7);
    EXPECT_NEAR(target->MomentumDistribution(BLOCK::kOutgoingMomentum)->Sigma(), 10.0, 0.5);
    EXPECT_EQ(&target->Kinematics(), matrix);

    // The reset empties both sets.
    target->Reset();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(target->DistributionSet(i).Spectrum(distrFour::kEnergy).GetBin(4), 0.0) << i;
}

// A beryllium wedge of density 2 g/cm3, 500 micron thick, untilted.
BLOCK_Wedge* makeWedge()
{
    auto* wedge = AppendAs<BLOCK_Wedge>(blockkind::kWedge);
    wedge->SetDensity(2.0);
    wedge->SetThickness(500.0, 0);
    return wedge;
}

TEST(BLOCK_Wedge, StartsHomogeneousWithoutProfiles)
{
    ScopedSession state;
    auto* wedge = AppendAs<BLOCK_Wedge>(blockkind::kWedge);
    EXPECT_EQ(wedge->GetShapeMode(), BLOCK_Wedge::kHomogeneous);
    EXPECT_EQ(wedge->GetAngleMode(), BLOCK_Wedge::kUserDefined);
    EXPECT_EQ(wedge->GetPlane(), 0);
    EXPECT_EQ(wedge->GetOrientation(), 0);
    EXPECT_EQ(wedge->GetWedgeAngle(), 0.0);
    EXPECT_EQ(wedge->Polynomial(), WedgePolynomial());
    EXPECT_FALSE(wedge->HasCurvedProfile());
    EXPECT_FALSE(wedge->HasCustomShape());
    EXPECT_TRUE(wedge->IsCurvedProfileOn());
    EXPECT_TRUE(wedge->IsCustomShapeOn());
    EXPECT_EQ(wedge->GetCurvedProfileFileName(), nullptr);
    EXPECT_EQ(wedge->GetCustomShapeFileName(), nullptr);
    EXPECT_FALSE(wedge->IsDefectInMicron());
    EXPECT_DOUBLE_EQ(wedge->GetThicknessDefect(), 0.1);
    EXPECT_STREQ(WedgeShapeKindName(wedge->GetShapeMode(), true), "Homogns");
    EXPECT_STREQ(WedgeAngleModeName(wedge->GetAngleMode(), false), "User-defined");
    EXPECT_STREQ(WedgeShapeKindName(4, false), "");
}

TEST(BLOCK_Wedge, PlaneWedgeGrowsLinearlyAcrossItsPlane)
{
    ScopedSession state;
    BLOCK_Wedge* wedge = makeWedge();
    wedge->SetShapeKind(BLOCK_Wedge::kWedgeShape);
    const double t0 = MgCm2(500.0, 2.0);
    ASSERT_DOUBLE_EQ(wedge->GetThickness(), t0);

    for (double x : {-20.0, 0.0, 7.5})
        EXPECT_DOUBLE_EQ(wedge->ThicknessAt(x, -777.0), t0) << x;   // angle 0: uniform

    wedge->SetWedgeAngle(10.0);
    const double perMm = std::tan(0.010) * MgCm2(1000.0, 2.0);   // a mm across is tan(angle) mm along
    const struct {
        int plane;
        double x, y, position;
    } rows[] = {
        {0, 5.0, -777.0, 5.0},  {0, -3.0, -777.0, -3.0}, {0, 5.0, 2.0, 5.0},
        {1, 5.0, 2.0, 2.0},     {1, -40.0, 2.0, 2.0},    {1, 5.0, -777.0, 5.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "plane " << row.plane << " x " << row.x << " y " << row.y);
        wedge->SetPlane(row.plane);
        EXPECT_NEAR(wedge->ThicknessAt(row.x, row.y), t0 + perMm * row.position, 1e-12);
    }
    EXPECT_EQ(wedge->WedgeAngle(), 10.0);

    // An explicit angle, and a material without thickness.
    EXPECT_NEAR(WedgeThicknessAt(*wedge, 4.0, 20.0), t0 + std::tan(0.020) * MgCm2(4000.0, 2.0), 1e-12);
    wedge->SetThickness(0.0, 0);
    EXPECT_EQ(wedge->ThicknessAt(5.0, -777.0), 0.0);
}

// A curved profile over -10 .. 10 mm with slope 0.02 x (thicker away from the axis).
std::unique_ptr<CurvedProfile> bentFoil()
{
    auto profile = std::make_unique<CurvedProfile>();
    profile->SetShape(40, 10.0, 20.0, true);
    for (int i = 0; i <= 40; ++i) {
        const double x = profile->slopeDistribution()->GetX(i);
        profile->slopeDistribution()->SetBin(i, 0.02 * x + 0.05);
        profile->heightDistribution()->SetBin(i, 0.01 * x * x + 0.05 * x);
    }
    return profile;
}

TEST(BLOCK_Wedge, ShapedKindsWithoutAProfileFallBackToTheUniformThickness)
{
    ScopedSession state;
    BLOCK_Wedge* wedge = makeWedge();
    wedge->SetWedgeAngle(10.0);
    for (int kind : {BLOCK_Wedge::kHomogeneous, BLOCK_Wedge::kCurvedShape, BLOCK_Wedge::kCustomShape}) {
        SCOPED_TRACE(kind);
        wedge->SetShapeKind(kind);
        EXPECT_DOUBLE_EQ(wedge->ThicknessAt(6.0, -777.0), MgCm2(500.0, 2.0));
        EXPECT_EQ(wedge->WedgeAngle(), 0.0);
    }
    // A profile object without distributions counts as not loaded.
    wedge->SetShapeKind(BLOCK_Wedge::kCurvedShape);
    wedge->SetCurvedProfile(std::make_unique<CurvedProfile>());
    EXPECT_DOUBLE_EQ(wedge->ThicknessAt(6.0, -777.0), MgCm2(500.0, 2.0));
    EXPECT_EQ(wedge->WedgeAngle(), 0.0);
}

TEST(BLOCK_Wedge, LoadedProfileGivesTheThicknessAndFollowsTheMaterial)
{
    ScopedSession state;
    BLOCK_Wedge* wedge = makeWedge();
    wedge->SetShapeKind(BLOCK_Wedge::kCurvedShape);
    wedge->SetCurvedProfile(bentFoil());
    wedge->SetThickness(400.0, 0);   // rescales the profile in use
    CurvedProfile& profile = *wedge->GetCurvedProfile();
    distribution& t = *profile.thicknessDistribution();
    ASSERT_NEAR(t.Interpolate(0.0, 3, false), 400.0, 1e-9);
    EXPECT_EQ(wedge->WedgeAngle(), profile.angle_mrad());
    EXPECT_GT(wedge->WedgeAngle(), 0.0);

    // At a grid point the profile's micron become the material's mg/cm2; outside the grid, its edge.
    for (const auto& [x, bin] : {std::pair{5.0, 30}, {-10.0, 0}, {-25.0, 0}, {12.0, 40}}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(wedge->ThicknessAt(x, -777.0), MgCm2(t.GetBin(bin), 2.0), 1e-9);
    }
    // Orientation 1 mirrors the position.
    wedge->SetOrientation(1);
    EXPECT_NEAR(wedge->ThicknessAt(-5.0, -777.0), MgCm2(t.GetBin(30), 2.0), 1e-9);
    wedge->SetOrientation(0);

    // Any path that changes the material thickness rescales the profile: here a new density with the
    // thickness held in mg/cm2.
    wedge->SetThickness(100.0, 1);          // 100 mg/cm2 = 500 micron at 2 g/cm3
    EXPECT_NEAR(t.Interpolate(0.0, 3, false), 500.0, 1e-9);
    wedge->SetDensity(4.0);                 // 100 mg/cm2 held: 250 micron
    EXPECT_NEAR(profile.thicknessDistribution()->Interpolate(0.0, 3, false), 250.0, 1e-9);

    // A point of the profile without thickness gives 0.
    profile.thicknessDistribution()->SetBin(30, 0.0);
    EXPECT_EQ(wedge->ThicknessAt(5.0, -777.0), 0.0);
}

TEST(BLOCK_Wedge, OnlyTheProfileOfTheCurrentShapeIsRescaled)
{
    ScopedSession state;
    BLOCK_Wedge* wedge = makeWedge();
    auto custom = std::make_unique<CustomShape>();
    custom->SetShape(16, 4.0, 8.0, true);
    custom->SetThickness(30.0);
    wedge->SetCustomShape(std::move(custom));
    wedge->SetCurvedProfile(bentFoil());
    wedge->SetShapeKind(BLOCK_Wedge::kCustomShape);
    wedge->SetThickness(90.0, 0);
    EXPECT_NEAR(wedge->GetCustomShape()->thickness_um(), 90.0, 1e-9);
    EXPECT_EQ(wedge->GetCurvedProfile()->thickness_um(), 0.0);
    EXPECT_NEAR(wedge->ThicknessAt(1.0, -777.0), MgCm2(90.0, 2.0), 1e-9);
}

TEST(BLOCK_Wedge, ProfileFileNamesEndAtTheFirstLineFeed)
{
    ScopedSession state;
    auto* wedge = AppendAs<BLOCK_Wedge>(blockkind::kWedge);
    const struct {
        const char* text;
        const char* stored;
    } rows[] = {{"bent.txt", "bent.txt"}, {"bent.txt\nrest", "bent.txt"}, {"\nrest", nullptr}, {"", nullptr},
                {nullptr, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text ? row.text : "(null)");
        wedge->SetCurvedProfileFile("old.txt");
        wedge->SetCurvedProfileFile(row.text);
        wedge->SetCustomShapeFile(row.text);
        for (const char* name : {wedge->GetCurvedProfileFileName(), wedge->GetCustomShapeFileName()}) {
            if (row.stored) {
                EXPECT_STREQ(name, row.stored);
            } else {
                EXPECT_EQ(name, nullptr);
            }
        }
    }
    wedge->SetCurvedProfileOn(5);
    wedge->SetCustomShapeOn(0);
    EXPECT_TRUE(wedge->IsCurvedProfileOn());
    EXPECT_FALSE(wedge->IsCustomShapeOn());
}

} // namespace
} // namespace zefo
