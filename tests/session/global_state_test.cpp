#include "session/global_state.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "eloss/element_data.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/element_table.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_mass.h"
#include "nucdata/straggling_shapes.h"
#include "numerics/distribution.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/secondary/Base_SR.h"
#include "session/Session.h"
#include "session/installation_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace zefo;

namespace {

// A session built as the program builds it: installed, stage 1 with the default line, and on demand the
// later stages on the build tree's installation data.
struct StagedSession {
    std::unique_ptr<Session> session = std::make_unique<Session>();
    Session* previous = InstallSession(session.get());
    Session& s = *session;

    StagedSession() { BuildGlobalState(s); }
    ~StagedSession() { InstallSession(previous); }

    void toStage9()
    {
        ASSERT_TRUE(LoadInstallationData(s, ZEFO_BUILD_DIR));   // grids, tables, masses (stages 2-5)
        InitStartupTables(s);
        CreateFireballObjects(s);
        CreateBaseSR(s, true);
        CreateSwitchObjects(s);
    }
};

} // namespace

// The line before any configuration is loaded: Target, Stripper, a dipole, the wedge, a dipole, the Wien
// filter and seven material blocks, with their start values.
TEST(BuildGlobalState, DefaultLine)
{
    StagedSession staged;
    EXPECT_EQ(staged.s.nuclear.SetupStage, 1);
    EXPECT_EQ(staged.s.options.CurrentDistributionPoints, 64);
    struct Row {
        int kind;
        std::string name;
        double length_m, xd, rigidity_Tm, xSlit_mm, ySlit_mm;
        int Z;
        double thickness;
    };
    const Row rows[] = {
        {blockkind::kTarget, "Target", 0, 0, 0, 0, 0, 4, 1800.0},
        {blockkind::kStripper, "Stripper", 0, 0, 0, 0, 0, 6, -1},
        {blockkind::kDipole, "D1", 8.0, 17.3, 2.2, 40.0, 20.0, 0, 0},
        {blockkind::kWedge, "Wedge", 0, 0, 0, 0, 0, 13, -1},
        {blockkind::kDipole, "D2", 10.0, 44.3, 2.2, 10.0, 10.0, 0, 0},
        {blockkind::kWien, "Wien", 0, 0, 0, 10.0, 10.0, 0, 0},
        {blockkind::kMaterial, "M1", 0, 0, 0, 0, 0, 14, 300.0},
        {blockkind::kMaterial, "M2", 0, 0, 0, 0, 0, 14, -1},
        {blockkind::kMaterial, "M7", 0, 0, 0, 0, 0, 14, -1},
    };
    const BeamLine& line = *staged.s.lineSetup.line;
    ASSERT_EQ(line.CountBlocks(), 13);
    const BLOCK* blocks[13];
    int n = 0;
    for (const BLOCK* b = line.head(); b; b = b->GetNext())
        blocks[n++] = b;
    const int positions[] = {0, 1, 2, 3, 4, 5, 6, 7, 12};
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const Row& row = rows[i];
        BLOCK* b = const_cast<BLOCK*>(blocks[positions[i]]);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(b->GetKind(), row.kind);
        if (row.kind != blockkind::kDipole && row.kind != blockkind::kMaterial) {
            EXPECT_EQ(std::string(b->GetName()), row.name);
        }
        if (row.length_m > 0) {
            EXPECT_DOUBLE_EQ(b->GetLength(false), row.length_m);
        }
        if (row.xd != 0) {
            auto* optic = static_cast<BLOCK_Optic*>(b);
            EXPECT_DOUBLE_EQ(optic->OwnMatrix()(kCoordX, kCoordD), row.xd);
            EXPECT_NEAR(optic->GetRigidity(), row.rigidity_Tm, 1e-12);
        }
        if (row.xSlit_mm > 0) {
            EXPECT_DOUBLE_EQ(b->Plane(0).Slit().GetRightEdge(), row.xSlit_mm);
            EXPECT_DOUBLE_EQ(b->Plane(1).Slit().GetRightEdge(), row.ySlit_mm);
        }
        if (row.Z > 0) {
            const auto* matter = static_cast<const BLOCK_Compound*>(b);
            EXPECT_EQ(matter->Material().GetElementZ(0), row.Z);
            if (row.thickness >= 0) {
                EXPECT_DOUBLE_EQ(matter->Material().GetThickness(), row.thickness);
            }
        }
    }
}

// Stages 2 to 9 on the shipped data, then what depends on the point count follows a new count.
TEST(GlobalState, StagesAndTheirRebuilds)
{
    StagedSession staged;
    staged.toStage9();
    Session& s = staged.s;
    EXPECT_EQ(s.nuclear.SetupStage, 9);
    EXPECT_EQ(s.lineSetup.projectile->GetA(), 48);
    EXPECT_EQ(s.lineSetup.settingFragment->GetZ(), 16);
    EXPECT_EQ(s.options.scheme.angle, 270.0);
    EXPECT_EQ(s.options.plotDetectors.wedgePlot, "D2");
    EXPECT_EQ(s.setupSwitches[0].Caption(), "No ");
    ASSERT_TRUE(s.calculation.fireballs[1]);
    EXPECT_EQ(s.calculation.fireballs[1]->Parameters(), kFixedFireballParameters);
    EXPECT_EQ(s.nuclear.stragglingSamplers->moyal.GetNumberOfBins(), 128);
    EXPECT_EQ(s.nuclear.stragglingSamplers->polynomial.GetNumberOfBins(), 64);

    // An option file's "NPsimple" of 32: the blocks' momentum distributions, the working distribution and
    // the samplers follow; "NPsecondary_reactions" 17 gives the secondary-reaction distributions 8 bins.
    s.options.values.SecReactions_NPsecondary_reactions = 17;
    // The old store is marked (its snapshot's mechanism -777): a rebuilt one starts without a snapshot. Its
    // address says nothing, since the new store may take the freed one's.
    ASSERT_TRUE(s.calculation.secondaryReactions.curves);
    s.calculation.secondaryReactions.curves->Invalidate();
    RecomputeBlocks(s, 32);
    EXPECT_EQ(s.nuclear.SetupStage, 9);
    EXPECT_EQ(s.options.CurrentDistributionPoints, 32);
    EXPECT_EQ(s.calculation.convolutionDistribution->GetNumberOfBins(), 32);
    EXPECT_EQ(s.nuclear.stragglingSamplers->moyal.GetNumberOfBins(), 64);
    EXPECT_EQ(s.nuclear.stragglingSamplers->polynomial.GetNumberOfBins(), 32);
    EXPECT_EQ(s.calculation.secondaryReactions.profiles[1][4].GetNumberOfBins(), 8);
    ASSERT_TRUE(s.calculation.secondaryReactions.curves);
    EXPECT_EQ(s.calculation.secondaryReactions.curves->GetMechanismIndex(), -1);   // rebuilt
    for (BLOCK* b = s.lineSetup.line->TargetBlock(); b; b = b->GetNext())
        if (distribution* momentum = b->MomentumDistribution(0)) {
            EXPECT_EQ(momentum->GetNumberOfBins(), 32) << b->GetName();
        }

    FreeGlobalState(s);
    EXPECT_EQ(s.nuclear.SetupStage, 0);
    EXPECT_FALSE(s.lineSetup.line);
    EXPECT_FALSE(s.lineSetup.projectile);
    EXPECT_FALSE(s.nuclear.mass);
    EXPECT_FALSE(s.calculation.fireballs[0]);
}

// Freeing at stage 2 frees the grids and the stage-1 objects; what a later stage would have made is not its
// business (here a projectile left by a test stays).
TEST(FreeGlobalState, FreesOnlyWhatTheStagesReachedMade)
{
    StagedSession staged;
    Session& s = staged.s;
    s.nuclear.isotopeGrids = std::make_unique<NuclideStatusGrids>();
    RaiseSetupStage(s, 2);
    s.lineSetup.projectile = std::make_unique<Cproj>(8, 8, 8, 100.0, 1.0, 1);
    FreeGlobalState(s);
    EXPECT_FALSE(s.nuclear.isotopeGrids);
    EXPECT_FALSE(s.lineSetup.line);
    EXPECT_FALSE(s.msp144Detector);
    EXPECT_TRUE(s.lineSetup.projectile);
}

// The stage only rises.
TEST(RaiseSetupStage, NeverLowers)
{
    StagedSession staged;
    RaiseSetupStage(staged.s, 8);
    RaiseSetupStage(staged.s, 6);
    EXPECT_EQ(staged.s.nuclear.SetupStage, 8);
}

// The start-up copies the element tables: weights and densities from our element table, the gas densities
// of the library's gases from its gas rows, the rest a thousandth of the condensed density.
TEST(InitStartupTables, CopiesTheElementTables)
{
    StagedSession staged;
    staged.toStage9();
    const NuclearData& data = staged.s.nuclear;
    for (int Z : {1, 6, 54, 92}) {
        SCOPED_TRACE(Z);
        EXPECT_EQ(data.atomicWeights[Z], ElementOf(Z).weight_u);
        EXPECT_EQ(data.densities[Z], ElementOf(Z).density_gcm3);
    }
    EXPECT_EQ(data.gasDensities[1], ElementGasDensity_gcm3(1));
    EXPECT_EQ(data.gasDensities[54], ElementGasDensity_gcm3(54));
    EXPECT_EQ(data.gasDensities[6], ElementOf(6).density_gcm3 * 0.001);
    EXPECT_EQ(data.gasDensities[92], ElementOf(92).density_gcm3 * 0.001);
}
