// Recalculation of the line's optics and the sweeps over its optical blocks.
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Rotate.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "line_sweeps_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zefo;
using test::Append;
using test::AppendDrift;
using test::FixedOpticBlock;

namespace {

OPTICAL_MATRIX driftMatrix(double L_m)
{
    OPTICAL_MATRIX m;
    m(kCoordX, kCoordA) = m(kCoordY, kCoordB) = L_m;   // mm per mrad
    return m;
}

void expectMatrixNear(const MATRIX& actual, const MATRIX& expected, double tolerance)
{
    for (int i = 0; i < kOpticCoordinates; ++i)
        for (int j = 0; j < kOpticCoordinates; ++j)
            EXPECT_NEAR(actual(i, j), expected(i, j), tolerance) << "(" << i << "|" << j << ")";
}

// Drift 2 m, a disabled 7 m drift, a dipole whose map was given in centimetres, a drift whose length was
// changed without rebuilding its matrix, a Faraday cup and a drift behind it.
struct CupLine {
    BLOCK_Drift* d1 = AppendDrift(2.0);
    BLOCK_Drift* disabled = AppendDrift(7.0);
    FixedOpticBlock* dipole = new FixedOpticBlock(1.0);
    BLOCK_Drift* d2 = AppendDrift(1.0);
    BLOCK* cup = Append(blockkind::kFaradayCup);
    BLOCK_Drift* behindCup = AppendDrift(5.0);

    CupLine()
    {
        disabled->SetEnabled(false);
        OPTICAL_MATRIX& own = dipole->OwnMatrix();
        own.SetUnits(kUnitsCentimetre);
        own(kCoordX, kCoordA) = 0.1;   // cm per mrad: 1 m
        own(kCoordX, kCoordD) = 2.0;   // cm per percent
        d2->SetLength(3.0, true);
    }
    // The dipole's map in millimetres.
    static OPTICAL_MATRIX dipoleMatrix()
    {
        OPTICAL_MATRIX m = driftMatrix(0.0);
        m(kCoordX, kCoordA) = 1.0;
        m(kCoordX, kCoordD) = 20.0;
        return m;
    }
};

} // namespace

TEST(RecalculateBeamLine, FormsTheLineMatrixUpToTheFirstCup)
{
    ScopedSession state;
    CupLine line;
    LineOptics& optics = CurrentBeamLine().Optics();
    EXPECT_TRUE(optics.changed);

    EXPECT_EQ(RecalculateBeamLine(), 3);

    // The drift behind the dipole was rebuilt at its new length; the dipole's map is now in mm.
    expectMatrixNear(line.d2->OwnMatrix(), driftMatrix(3.0), 1e-12);
    EXPECT_EQ(line.dipole->OwnMatrix().GetUnits(), kUnitsMillimetre);
    const MATRIX expected =
        MATRIX::Multiply(driftMatrix(3.0), MATRIX::Multiply(CupLine::dipoleMatrix(), driftMatrix(2.0)));
    expectMatrixNear(line.d2->CumulativeMatrix(), expected, 1e-12);
    expectMatrixNear(optics.lineMatrix, expected, 1e-12);
    // Nothing behind the cup, nor the disabled drift, took part.
    expectMatrixNear(line.behindCup->CumulativeMatrix(), OPTICAL_MATRIX(), 0.0);
    expectMatrixNear(line.disabled->CumulativeMatrix(), OPTICAL_MATRIX(), 0.0);
    EXPECT_EQ(optics.recalculations, 1);
    EXPECT_FALSE(optics.changed);

    optics.changed = true;
    RecalculateBeamLine();
    EXPECT_EQ(optics.recalculations, 2);
    EXPECT_FALSE(optics.changed);
}

TEST(RecalculateBeamLine, LineWithoutOpticsKeepsTheLineMatrix)
{
    ScopedSession state;
    Append(blockkind::kMaterial);
    LineOptics& optics = CurrentBeamLine().Optics();
    optics.lineMatrix(kCoordX, kCoordD) = 5.0;
    EXPECT_EQ(RecalculateBeamLine(), 0);
    EXPECT_EQ(optics.lineMatrix(kCoordX, kCoordD), 5.0);
    EXPECT_EQ(optics.recalculations, 1);
    EXPECT_FALSE(optics.changed);
}

// A change of one block's map reaches the blocks behind it, the drifts included: each cumulative matrix
// is formed from the one before it.
// The rotated-back matrices follow the rotation angles in force, not those of the last column layout: a
// rotation changed (or removed) after the layout must not leave the blocks behind it in the old frame.
TEST(RecalculateBeamLine, RotatesBackByTheRotationsInForce)
{
    ScopedSession state;
    AppendDrift(1.0);
    auto* first = static_cast<BLOCK_Rotate*>(Append(blockkind::kRotate));
    auto* second = static_cast<BLOCK_Rotate*>(Append(blockkind::kRotate));
    BLOCK_Drift* last = AppendDrift(2.0);
    second->SetAngle(30.0);
    state.state().lineSetup.calcBlock->LineChanged();   // laid out at 0 and 30 degrees

    struct Step {
        const char* what;
        std::function<void()> change;
        double expected_deg;
    };
    const Step steps[] = {
        {"first rotation set to 90 degrees", [&] { first->SetAngle(90.0); }, 120.0},
        {"second rotation disabled", [&] { second->SetEnabled(false); }, 90.0},
        {"first rotation removed", [&] { delete first; }, 0.0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        RecalculateBeamLine();
        EXPECT_DOUBLE_EQ(last->GetFrameRotation(), step.expected_deg);
        OPTICAL_MATRIX unrotate;
        SetRotationMatrix(unrotate, -step.expected_deg);
        expectMatrixNear(last->CumulativeRotatedBack(), MATRIX::Multiply(last->CumulativeMatrix(), unrotate),
                         1e-12);
    }
}

TEST(UpdateCumulativeMatricesFrom, CarriesAChangedMapToEveryLaterOpticalBlock)
{
    ScopedSession state;
    CupLine line;
    RecalculateBeamLine();
    const OPTICAL_MATRIX before = line.d1->CumulativeMatrix();

    line.dipole->OwnMatrix()(kCoordX, kCoordD) = 30.0;
    line.dipole->OwnMatrix()(kCoordA, kCoordD) = 5.0;   // mrad per percent
    UpdateCumulativeMatricesFrom(line.dipole);

    EXPECT_EQ(line.d1->CumulativeMatrix(), before);
    EXPECT_NEAR(line.dipole->CumulativeMatrix()(kCoordX, kCoordD), 30.0, 1e-12);
    EXPECT_NEAR(line.d2->CumulativeMatrix()(kCoordX, kCoordD), 30.0 + 3.0 * 5.0, 1e-12);
}

TEST(LineSweeps, UnitsReachEveryOpticalBlockAndOrderOnlyEnabledOnes)
{
    ScopedSession state;
    EXPECT_EQ(HighestMatrixOrder(), 1);   // no optical block at all

    CupLine line;
    ConvertLineUnits(kUnitsCentimetre);
    const BLOCK_Optic* blocks[] = {line.d1, line.disabled, line.dipole, line.behindCup};
    for (const BLOCK_Optic* b : blocks)
        EXPECT_EQ(b->OwnMatrix().GetUnits(), kUnitsCentimetre) << b->GetName();
    EXPECT_NEAR(line.d1->OwnMatrix()(kCoordX, kCoordA), 0.2, 1e-12);   // 2 m in cm per mrad
    ConvertLineUnits(kUnitsMillimetre);
    EXPECT_NEAR(line.d1->OwnMatrix()(kCoordX, kCoordA), 2.0, 1e-12);

    EXPECT_EQ(HighestMatrixOrder(), 1);
    line.dipole->SetSecondOrder(true);
    EXPECT_EQ(HighestMatrixOrder(), 2);
    line.disabled->SetHighOrder(true);
    EXPECT_EQ(HighestMatrixOrder(), 2);
    line.disabled->SetEnabled(true);
    EXPECT_EQ(HighestMatrixOrder(), 3);
}

TEST(LineSweeps, LineInFrontOfABlock)
{
    ScopedSession state;
    BeamLine& beamLine = CurrentBeamLine();
    BLOCK_Drift* d1 = AppendDrift(2.0);
    auto* dipole = new FixedOpticBlock(1.0);
    dipole->OwnMatrix()(kCoordX, kCoordA) = 1.0;
    dipole->OwnMatrix()(kCoordX, kCoordD) = 20.0;
    dipole->OwnMatrix()(kCoordY, kCoordD) = 4.0;
    BLOCK* foil = Append(blockkind::kMaterial);
    RecalculateBeamLine();

    // At or before a block.
    EXPECT_EQ(CumulativeMatrixBefore(foil), &dipole->CumulativeMatrix());
    EXPECT_EQ(CumulativeMatrixBefore(dipole), &dipole->CumulativeMatrix());
    EXPECT_EQ(CumulativeMatrixBefore(beamLine.StripperAsBlock()), nullptr);
    OPTICAL_MATRIX out = driftMatrix(9.0);
    EXPECT_EQ(&CumulativeMatrixBefore(beamLine.StripperAsBlock(), out), &out);
    EXPECT_EQ(out, OPTICAL_MATRIX());
    CumulativeMatrixBefore(foil, out);
    EXPECT_EQ(out, dipole->CumulativeMatrix());

    // Strictly before a block.
    EXPECT_EQ(DispersionBeforeBlock(dipole, 0), 0.0);
    EXPECT_NEAR(DispersionBeforeBlock(foil, 0), 20.0, 1e-12);
    EXPECT_NEAR(DispersionBeforeBlock(foil, 1), 4.0, 1e-12);
    EXPECT_EQ(DispersionBeforeBlock(d1, 0), 0.0);

    BEAM& beam = beamLine.Optics().beam;
    beam = BEAM(1.0, 2.0, 3.0, 4.0, 0.0, 1.0);   // mm, mrad, mm, mrad, mm, percent
    EXPECT_EQ(BeamElementBeforeBlock(d1, kCoordX), 1.0);
    EXPECT_NEAR(BeamElementBeforeBlock(dipole, kCoordX), std::sqrt(1.0 + 4.0 * 4.0), 1e-12);
    // x = 1 x0 + 3 a0 + 20 d0, each term independent.
    EXPECT_NEAR(BeamElementBeforeBlock(foil, kCoordX), std::sqrt(1.0 + 36.0 + 400.0), 1e-12);
    EXPECT_NEAR(BeamElementBeforeBlock(foil, kCoordY), std::sqrt(9.0 + 2.0 * 2.0 * 16.0 + 16.0), 1e-12);
}

TEST(CheckDriftLengths, AnElementOfAnotherLengthSitsBetweenPlainDrifts)
{
    using Build = std::function<BLOCK*()>;   // builds the line, returns the drift expected to be reported
    const auto quad = [](double length_m, double effective_m) {
        BLOCK_Drift* q = AppendDrift(BLOCK_Drift::kMultipole, length_m);
        q->SetEffectiveLengthMode(BLOCK_Drift::kManualLength);
        q->SetEffectiveLength(effective_m);
        return q;
    };
    struct Row {
        const char* what;
        Build build;
        int code;
    };
    const Row rows[] = {
        {"0.3 m quadrupole in a 0.5 m block between plain drifts",
         [&] { AppendDrift(1.0); quad(0.5, 0.3); AppendDrift(1.0); return nullptr; }, kDriftLengthsOk},
        {"dipole in front",
         [&] { new FixedOpticBlock(1.0); BLOCK* q = quad(0.5, 0.3); AppendDrift(1.0); return q; },
         kPreviousNotDrift},
        {"multipole in front",
         [&] {
             AppendDrift(BLOCK_Drift::kMultipole, 0.4);
             BLOCK* q = quad(0.5, 0.3);
             AppendDrift(1.0);
             return q;
         },
         kPreviousNotPlainDrift},
        {"nothing behind", [&] { AppendDrift(1.0); return quad(0.5, 0.3); }, kNextNotDrift},
        {"material behind",
         [&] { AppendDrift(1.0); BLOCK* q = quad(0.5, 0.3); Append(blockkind::kMaterial); return q; },
         kNextNotDrift},
        {"a disabled drift behind does not count",
         [&] {
             AppendDrift(1.0);
             BLOCK* q = quad(0.5, 0.3);
             AppendDrift(1.0)->SetEnabled(false);
             return q;
         },
         kNextNotDrift},
        {"electrostatic quadrupole behind",
         [&] {
             AppendDrift(1.0);
             BLOCK* q = quad(0.5, 0.3);
             AppendDrift(BLOCK_Drift::kElectrostaticQuadrupole, 0.4);
             return q;
         },
         kNextNotPlainDrift},
        {"element as long as its block needs no neighbours",
         [&] { new FixedOpticBlock(1.0); AppendDrift(BLOCK_Drift::kMultipole, 0.5); return nullptr; },
         kDriftLengthsOk},
        // The multipole's field reaches 0.7 x 5 cm beyond its 0.5 m: each neighbour gives up 1.75 cm.
        {"plain drift shorter than what its neighbour takes",
         [&] {
             BLOCK* d = AppendDrift(0.01);
             auto* q = AppendDrift(BLOCK_Drift::kMultipole, 0.5);
             q->SetEffectiveLengthMode(BLOCK_Drift::kCalculatedLength);
             AppendDrift(1.0);
             return d;
         },
         kNegativeElementLength},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedSession state;
        BLOCK* expected = row.build();
        int code = -1;
        EXPECT_EQ(CheckDriftLengths(CurrentBeamLine(), code), expected);
        EXPECT_EQ(code, row.code);
        CurrentBeamLine().Optics().driftCheckCode = -1;
        EXPECT_EQ(CheckDriftLengths(), expected);
        EXPECT_EQ(CurrentBeamLine().Optics().driftCheckCode, row.code);
    }
}
