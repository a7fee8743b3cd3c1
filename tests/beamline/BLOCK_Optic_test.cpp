// The optical block base: cumulative maps along the line, the derived second order, the dispersion
// quantities and what the dialogs ask of a block.
#include "beamline/BLOCK_Optic.h"

#include "beamline/BLOCK_Rotate.h"
#include "line_fixture.h"
#include "nucdata/Celement.h"
#include "nucdata/Creglage.h"
#include "numerics/numerics_in_force.h"
#include "numerics/random_numbers.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::Append;

namespace {

// An optical block whose own map the test writes; kind and category as given.
class MapBlock : public BLOCK_Optic {
public:
    explicit MapBlock(int kind = blockkind::kDipole, int category = blockcategory::kRigidity)
        : BLOCK_Optic(kind, nullptr, nullptr, CurrentBeamLine())
    {
        SetCategory(category);
    }
    double GetRigidity() override { return m_rigidity; }
    void SetRigidity(double rigidity) override { m_rigidity = rigidity; }
    double CentralMomentum(const Celement&, double, bool) override { return m_momentum; }

    double m_rigidity = 0.0;
    double m_momentum = 1000.0;
};

// Own matrix of a drift (mm/mrad = m) in unit 0.
void makeDrift(BLOCK_Optic& block, double L_m)
{
    block.OwnMatrix().SetUnit();
    block.OwnMatrix()(kCoordX, kCoordA) = block.OwnMatrix()(kCoordY, kCoordB) = L_m;
}

void updateInOrder(std::initializer_list<BLOCK_Optic*> blocks)
{
    for (BLOCK_Optic* b : blocks)
        b->UpdateCumulativeMatrix();
}

const Celement kCalcium48(20, 28, 20, 0);

} // namespace

TEST(BLOCK_Optic, StartsAsAUnitMapInSectionMode)
{
    ScopedSession state;
    MapBlock block;
    const OPTICAL_MATRIX unit;
    EXPECT_EQ(block.OwnMatrix(), unit);
    EXPECT_EQ(block.CumulativeMatrix(), unit);
    EXPECT_EQ(block.CumulativeRotatedBack(), unit);
    EXPECT_EQ(block.OwnSecondOrder(), SecondOrderSet());
    EXPECT_EQ(block.GetMatrixMode(), 0);
    EXPECT_EQ(block.MatrixOrder(), 1);
    EXPECT_EQ(block.GetChargeStateIndex(), -1);
    EXPECT_EQ(block.GetCalculateAuto(), 1);
    EXPECT_EQ(block.GetRemotePermission(), 0);
    EXPECT_EQ(block.GetAngularAcceptanceShape(), 1);
    EXPECT_EQ(block.GetCalibrationFile(), nullptr);
    EXPECT_EQ(block.FitVariable(0), s_fit_variable{});
    for (int plane = 0; plane < 2; ++plane) {
        SCOPED_TRACE(plane);
        EXPECT_TRUE(block.Plane(plane).Slit().IsUsed());
        EXPECT_TRUE(block.Plane(plane).Slit().IsShown());
        EXPECT_TRUE(block.Plane(plane).Slit().IsSymmetric());
    }
    // Diagonal characteristic elements start at 1, dispersions at 0.
    for (int entry : {0, 1, 4, 5, 8, 9, 16, 17})
        EXPECT_EQ(block.CharacteristicElement(entry), 1.0) << entry;
    for (int entry : {2, 3, 6, 7, 10, 11, 12, 13, 14, 15})
        EXPECT_EQ(block.CharacteristicElement(entry), 0.0) << entry;
}

TEST(BLOCK_Optic, FirstOpticalBlockTakesItsOwnMaps)
{
    ScopedSession state;
    MapBlock block;
    makeDrift(block, 2.0);
    block.OwnMatrix()(kCoordX, kCoordD) = 7.0;
    block.OwnSecondOrder()[kCoordX](kCoordA, kCoordA) = 0.25;
    block.UpdateCumulativeMatrix();
    EXPECT_EQ(block.CumulativeMatrix(), block.OwnMatrix());
    EXPECT_EQ(block.CumulativeSecondOrder(), block.OwnSecondOrder());
    EXPECT_EQ(block.CharacteristicElement(BLOCK_Optic::kOwnDispersion), 7.0);
    EXPECT_EQ(block.CharacteristicElement(BLOCK_Optic::kLineDispersion), 7.0);
}

// Drift - quadrupole - drift: the cumulative matrix is the product in beam order, and each transverse
// plane keeps its phase-space area (determinant 1).
TEST(BLOCK_Optic, CumulativeMatrixIsTheProductInBeamOrderAndSymplectic)
{
    ScopedSession state;
    MapBlock d1, quad, d2;
    makeDrift(d1, 1.5);
    makeDrift(d2, 0.7);
    const double k = 2.3, L = 0.4;   // 1/m, m
    OPTICAL_MATRIX& q = quad.OwnMatrix();
    q(kCoordX, kCoordX) = q(kCoordA, kCoordA) = std::cos(k * L);
    q(kCoordX, kCoordA) = std::sin(k * L) / k;
    q(kCoordA, kCoordX) = -k * std::sin(k * L);
    q(kCoordY, kCoordY) = q(kCoordB, kCoordB) = std::cosh(k * L);
    q(kCoordY, kCoordB) = std::sinh(k * L) / k;
    q(kCoordB, kCoordY) = k * std::sinh(k * L);
    updateInOrder({&d1, &quad, &d2});

    const OPTICAL_MATRIX& C = d2.CumulativeMatrix();
    // (x|x) and (x|a) of drift(0.7) x quad x drift(1.5), multiplied out by hand.
    const double c = std::cos(k * L), s = std::sin(k * L) / k, cp = -k * std::sin(k * L);
    EXPECT_NEAR(C(kCoordX, kCoordX), c + 0.7 * cp, 1e-12);
    EXPECT_NEAR(C(kCoordX, kCoordA), 1.5 * c + s + 0.7 * (1.5 * cp + c), 1e-12);
    for (int u : {kCoordX, kCoordY}) {
        SCOPED_TRACE(u);
        const double det = C(u, u) * C(u + 1, u + 1) - C(u, u + 1) * C(u + 1, u);
        EXPECT_NEAR(det, 1.0, 1e-12);
    }
}

TEST(BLOCK_Optic, OwnMatrixInCentimetresEntersTheProductInMillimetres)
{
    ScopedSession state;
    MapBlock first, second;
    makeDrift(first, 1.0);
    first.OwnMatrix()(kCoordX, kCoordD) = 10.0;   // mm per percent
    // The same drift of 3 m and dispersion 2 cm/% as built in unit 1.
    OPTICAL_MATRIX& own = second.OwnMatrix();
    own.SetUnits(kUnitsCentimetre);
    own(kCoordX, kCoordA) = own(kCoordY, kCoordB) = 0.3;
    own(kCoordX, kCoordD) = 2.0;
    updateInOrder({&first, &second});

    EXPECT_EQ(second.OwnMatrix().GetUnits(), kUnitsMillimetre);
    EXPECT_EQ(second.CumulativeMatrix().GetUnits(), kUnitsMillimetre);
    EXPECT_EQ(second.CumulativeRotatedBack().GetUnits(), kUnitsMillimetre);
    EXPECT_NEAR(second.OwnMatrix()(kCoordX, kCoordA), 3.0, 1e-12);
    EXPECT_NEAR(second.CumulativeMatrix()(kCoordX, kCoordD), 10.0 + 20.0, 1e-12);
    EXPECT_NEAR(second.CharacteristicElement(BLOCK_Optic::kOwnDispersion), 20.0, 1e-12);
}

TEST(BLOCK_Optic, VanishingDiagonalIsLiftedExceptInRotations)
{
    ScopedSession state;
    MapBlock parallel;
    parallel.OwnMatrix()(kCoordX, kCoordX) = 0.0;   // point-to-parallel
    parallel.OwnMatrix()(kCoordB, kCoordB) = -1e-12;
    parallel.UpdateCumulativeMatrix();
    EXPECT_EQ(parallel.OwnMatrix()(kCoordX, kCoordX), 1e-10);
    EXPECT_EQ(parallel.OwnMatrix()(kCoordB, kCoordB), 1e-10);

    auto* rotation = static_cast<BLOCK_Rotate*>(Append(blockkind::kRotate));
    MapBlock after;
    makeDrift(after, 2.0);
    rotation->SetAngle(90.0);
    updateInOrder({&parallel, rotation, &after});
    EXPECT_EQ(rotation->OwnMatrix()(kCoordX, kCoordX), 0.0);
    EXPECT_EQ(rotation->OwnMatrix()(kCoordY, kCoordY), 0.0);
    // The next block is formed with the rotation's zeros: x behind it is y in front.
    EXPECT_EQ(after.CumulativeMatrix()(kCoordX, kCoordX), 0.0);
    EXPECT_EQ(after.CumulativeMatrix()(kCoordX, kCoordY), 1.0);
}

// A line symmetric about the axis in front of a rotation: turning the input back by the frame rotation
// gives the line as if the elements behind the rotation stood unrotated.
TEST(BLOCK_Optic, RotatedBackSeesTheLineInTheRotatedFrame)
{
    ScopedSession state;
    MapBlock drift;
    makeDrift(drift, 1.5);
    auto* rotation = static_cast<BLOCK_Rotate*>(Append(blockkind::kRotate));
    rotation->SetAngle(90.0);
    MapBlock lens;
    lens.OwnMatrix()(kCoordA, kCoordX) = -0.5;
    lens.OwnMatrix()(kCoordX, kCoordD) = 12.0;
    // The column layout pass sums the rotation angles up to each block.
    rotation->SetFrameRotation(90.0);
    lens.SetFrameRotation(90.0);
    updateInOrder({&drift, rotation, &lens});

    // Behind the rotation the lens focuses what was y in front of it ...
    EXPECT_EQ(lens.CumulativeMatrix()(kCoordA, kCoordY), -0.5);
    EXPECT_EQ(lens.CumulativeMatrix()(kCoordA, kCoordX), 0.0);
    // ... while the rotated-back matrix is lens x drift.
    const MATRIX unrotated = MATRIX::Multiply(lens.OwnMatrix(), drift.OwnMatrix());
    for (int i = 0; i < kOpticCoordinates; ++i)
        for (int j = 0; j < kOpticCoordinates; ++j)
            EXPECT_NEAR(lens.CumulativeRotatedBack()(i, j), unrotated(i, j), 1e-15) << i << j;
    EXPECT_EQ(lens.CharacteristicElement(BLOCK_Optic::kLinePosition), unrotated(kCoordX, kCoordX));
    EXPECT_EQ(lens.CharacteristicElement(BLOCK_Optic::kLinePosition + 1), unrotated(kCoordY, kCoordY));
    EXPECT_EQ(lens.CharacteristicElement(BLOCK_Optic::kLineDispersion), 12.0);
    EXPECT_EQ(lens.CharacteristicElement(BLOCK_Optic::kOwnPosition), 1.0);
}

// A thin lens with a sextupole kick followed by a drift with a geometric term: the cumulative second order
// worked out by hand. Lens: a1 = a0 - x0 / f + s x0^2; drift: x2 = x1 + L a1 + t a1^2.
TEST(BLOCK_Optic, CumulativeSecondOrderComposesTheMaps)
{
    ScopedSession state;
    const double f = 4.0, s = 0.03, L = 2.0, t = 0.05;
    MapBlock lens, drift;
    lens.OwnMatrix()(kCoordA, kCoordX) = -1.0 / f;
    lens.OwnSecondOrder()[kCoordA](kCoordX, kCoordX) = s;
    makeDrift(drift, L);
    drift.OwnSecondOrder()[kCoordX](kCoordA, kCoordA) = t;
    updateInOrder({&lens, &drift});

    const SecondOrderSet& T = drift.CumulativeSecondOrder();
    EXPECT_NEAR(T[kCoordX](kCoordX, kCoordX), L * s + t / (f * f), 1e-14);
    EXPECT_NEAR(T[kCoordX](kCoordA, kCoordX), -2.0 * t / f, 1e-14);
    EXPECT_NEAR(T[kCoordX](kCoordA, kCoordA), t, 1e-14);
    EXPECT_NEAR(T[kCoordA](kCoordX, kCoordX), s, 1e-14);
    EXPECT_EQ(T[kCoordX](kCoordX, kCoordA), 0.0);   // upper triangle stays empty
    EXPECT_EQ(T[kCoordY], SecondOrderSet()[kCoordY]);
}

TEST(BLOCK_Optic, DerivedOwnSecondOrderRecoversTheBlocksTerms)
{
    ScopedSession state;
    MapBlock lens, imported;
    lens.OwnMatrix()(kCoordA, kCoordX) = -0.25;
    lens.OwnMatrix()(kCoordX, kCoordD) = 3.0;
    lens.OwnSecondOrder()[kCoordA](kCoordX, kCoordX) = 0.03;
    makeDrift(imported, 2.0);
    SecondOrderSet& own = imported.OwnSecondOrder();
    own[kCoordX](kCoordA, kCoordA) = 0.05;
    own[kCoordX](kCoordD, kCoordX) = -0.2;
    own[kCoordB](kCoordB, kCoordY) = 1.5e-3;
    own[kCoordL](kCoordD, kCoordD) = 0.4;
    updateInOrder({&lens, &imported});
    const SecondOrderSet expected = own;

    // An imported map comes with its cumulative maps only.
    own.SetZero();
    ASSERT_TRUE(imported.DeriveOwnSecondOrder());
    for (int i = 0; i < kOpticCoordinates; ++i)
        for (int j = 0; j < kOpticCoordinates; ++j)
            for (int k = 0; k < kOpticCoordinates; ++k)
                EXPECT_NEAR(own[i](j, k), expected[i](j, k), 1e-9) << i << j << k;

    // Draws from the program's generator in between change nothing.
    const SecondOrderSet first = own;
    for (int n = 0; n < 7; ++n)
        UniformRandom();
    ASSERT_TRUE(imported.DeriveOwnSecondOrder());
    EXPECT_EQ(own, first);
}

TEST(BLOCK_Optic, DerivationFromADegenerateLineFailsAndKeepsTheSet)
{
    ScopedSession state;
    MapBlock degenerate, imported;
    // An imported map that never reaches the path length: every ray arrives with l = 0.
    degenerate.OwnMatrix()(kCoordL, kCoordL) = 0.0;
    makeDrift(imported, 1.0);
    updateInOrder({&degenerate, &imported});
    imported.OwnSecondOrder()[kCoordX](kCoordA, kCoordA) = 0.125;
    const SecondOrderSet before = imported.OwnSecondOrder();
    EXPECT_FALSE(imported.DeriveOwnSecondOrder());
    EXPECT_EQ(imported.OwnSecondOrder(), before);

    // The first optical block simply takes its cumulative set.
    degenerate.CumulativeSecondOrder()[kCoordA](kCoordX, kCoordX) = 2.0;
    EXPECT_TRUE(degenerate.DeriveOwnSecondOrder());
    EXPECT_EQ(degenerate.OwnSecondOrder(), degenerate.CumulativeSecondOrder());
}

TEST(BLOCK_Optic, HigherOrdersAndMatrixOrder)
{
    ScopedSession state;
    MapBlock block;
    block.SetSecondOrder(true);
    EXPECT_EQ(block.MatrixOrder(), 2);
    block.SetHighOrder(true);
    EXPECT_EQ(block.MatrixOrder(), 3);   // flag set, list empty
    HighOrderElement fifth;
    const int indices[6] = {0, 1, 1, 5, 5, 0};
    fifth.Set(5, kCoordX, 0, indices, 0.5);
    block.HighOrderElements().AddElement(fifth);
    EXPECT_EQ(block.MatrixOrder(), 5);

    block.OwnSecondOrder()[kCoordX](kCoordA, kCoordA) = 1.0;
    block.CumulativeSecondOrder()[kCoordA](kCoordA, kCoordA) = 1.0;
    EXPECT_TRUE(block.ClearHigherOrders());
    EXPECT_FALSE(block.HasSecondOrderMatrix());
    EXPECT_FALSE(block.HasHighOrderElements());
    EXPECT_EQ(block.OwnSecondOrder(), SecondOrderSet());
    EXPECT_EQ(block.CumulativeSecondOrder(), SecondOrderSet());
    EXPECT_EQ(block.HighOrderElements().GetItemsInContainer(), 0);
    EXPECT_EQ(block.MatrixOrder(), 1);
}

TEST(BLOCK_Optic, HighOrderIteratorWalksInOrder)
{
    HighOrderElementList list;
    HighOrderElementIterator empty(list);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Next(), nullptr);
    for (int n = 1; n <= 3; ++n) {
        HighOrderElement e;
        e.value = n;
        list.AddElement(e);
    }
    HighOrderElementIterator it(list);
    EXPECT_EQ(it.Current()->value, 1.0);
    EXPECT_EQ(it.Next()->value, 1.0);
    EXPECT_EQ(it.Next()->value, 2.0);
    EXPECT_EQ(it.Current()->value, 3.0);
    EXPECT_EQ(it.Next()->value, 3.0);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.Current(), nullptr);
    it.Restart();
    EXPECT_EQ(it.Current()->value, 1.0);
}

TEST(BLOCK_Optic, ConvertUnitsRescalesEveryKeptMap)
{
    ScopedSession state;
    MapBlock block;
    makeDrift(block, 2.0);
    block.UpdateCumulativeMatrix();
    block.OwnSecondOrder()[kCoordX](kCoordA, kCoordA) = 0.5;   // mm/mrad^2
    HighOrderElement third;
    const int indices[6] = {1, 1, 1, 0, 0, 0};
    third.Set(3, kCoordX, 0, indices, 0.2);
    block.HighOrderElements().AddElement(third);

    block.ConvertUnits(kUnitsCentimetre);
    EXPECT_NEAR(block.OwnMatrix()(kCoordX, kCoordA), 0.2, 1e-15);
    EXPECT_NEAR(block.CumulativeMatrix()(kCoordX, kCoordA), 0.2, 1e-15);
    EXPECT_NEAR(block.OwnSecondOrder()[kCoordX](kCoordA, kCoordA), 0.05, 1e-15);
    EXPECT_EQ(block.HighOrderElements()[0].units, kUnitsCentimetre);
    EXPECT_NEAR(block.HighOrderElements()[0].value, 0.02, 1e-15);
    EXPECT_EQ(block.CumulativeRotatedBack().GetUnits(), kUnitsMillimetre);
    EXPECT_EQ(block.CumulativeRotatedBack()(kCoordX, kCoordA), 2.0);
}

TEST(BLOCK_Optic, FileNamesStopAtTheFirstLineBreak)
{
    ScopedSession state;
    MapBlock block;
    block.SetCalibrationFile("quads.cal\nsecond line");
    EXPECT_STREQ(block.GetCalibrationFile(), "quads.cal");
    block.SetLinkedMapName("line.map\r\n");
    EXPECT_STREQ(block.GetLinkedMapName(), "line.map");
    EXPECT_TRUE(block.HasLinkedMap());
    block.SetCalibrationFile(nullptr);
    EXPECT_EQ(block.GetCalibrationFile(), nullptr);
    block.ClearLinkedMap();
    EXPECT_EQ(block.GetLinkedMapName(), nullptr);
}

TEST(BLOCK_Optic, FitVariablesOfElementBlocksWithoutLinkedMap)
{
    ScopedSession state;
    MapBlock block;
    block.FitVariable(0).use = 1;
    block.FitVariable(1).use = 1;
    EXPECT_EQ(block.FitVariables(2), 0);   // a section has none
    block.SetMatrixMode(1);
    EXPECT_EQ(block.FitVariables(0), 1);
    EXPECT_EQ(block.FitVariables(1), 1);
    EXPECT_EQ(block.FitVariables(2), 2);
    EXPECT_EQ(block.FitVariables(3), 0);
    block.SetLinkedMapName("outside.map");
    EXPECT_EQ(block.FitVariables(2), 0);
    EXPECT_FALSE(block.IsAutoRecalculated());
    block.ClearLinkedMap();
    EXPECT_FALSE(block.IsAutoRecalculated());   // no remote permission
    block.SetRemotePermission(1);
    EXPECT_TRUE(block.IsAutoRecalculated());
}

TEST(BLOCK_Optic, ElementModeTakesTheQuadrupolesOutOfThePicture)
{
    ScopedSession state;
    MapBlock block;
    block.SetQuadsBefore(2);
    block.SetQuadsAfter(3);
    block.SetQuadsBeforeHidden(true);
    block.SetMatrixMode(0);
    EXPECT_EQ(block.GetQuadsBefore(), 2);
    block.SetMatrixMode(1);
    EXPECT_TRUE(block.IsElement());
    EXPECT_EQ(block.GetQuadsBefore(), 0);
    EXPECT_EQ(block.GetQuadsAfter(), 0);
    EXPECT_FALSE(block.GetQuadsBeforeHidden());
}

TEST(BLOCK_Optic, ModeLetterAndLengthEditingByKind)
{
    ScopedSession state;
    struct Row {
        int kind;
        char section, element;   // letter in mode 0 and in mode 1
        bool editableSection, editableElement;
    };
    const Row rows[] = {
        {blockkind::kDipole, 'S', 'E', true, false},   {blockkind::kWien, 'S', 'E', true, false},
        {blockkind::kElecDip, 'S', 'E', true, false},  {blockkind::kCompDip, 'e', 'e', true, false},
        {blockkind::kGasFS, 's', 's', true, false},    {blockkind::kRotate, 'e', 'e', false, false},
        {blockkind::kShift, 's', 's', false, false},   {blockkind::kFit, 'e', 'e', false, false},
        {blockkind::kSolenoid, 'e', 'e', false, false}, {blockkind::kRFsepar, 's', 's', false, false},
        {blockkind::kRFbuncher, 's', 's', false, false}, {blockkind::kDelay, 's', 's', false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(BlockKindLongName(row.kind));
        MapBlock block(row.kind);
        block.SetMatrixMode(0);
        EXPECT_EQ(block.ModeLetter(), row.section);
        EXPECT_EQ(block.IsLengthEditable(), row.editableSection);
        block.SetMatrixMode(1);
        EXPECT_EQ(block.ModeLetter(), row.element);
        EXPECT_EQ(block.IsLengthEditable(), row.editableElement);
    }
    MapBlock notOptical(blockkind::kMaterial);
    EXPECT_EQ(notOptical.ModeLetter(), 'm');
}

TEST(BLOCK_Optic, DispersionPerMomentum)
{
    ScopedSession state;
    MapBlock block;
    block.OwnMatrix()(kCoordX, kCoordD) = 20.0;   // mm per percent
    block.OwnMatrix()(kCoordB, kCoordD) = -4.0;   // mrad per percent
    block.UpdateCumulativeMatrix();
    // 1 % of 2000 MeV/c is 20 MeV/c: 1 mm per MeV/c.
    EXPECT_DOUBLE_EQ(block.PositionPerMomentum(0, kCalcium48, 2000.0), 1.0);
    EXPECT_DOUBLE_EQ(block.AnglePerMomentum(1, kCalcium48, 2000.0), -0.2);
    // No dispersion divides as 1e-10; a momentum not above 0.1 MeV/c gives 0.
    EXPECT_DOUBLE_EQ(block.PositionPerMomentum(1, kCalcium48, 2000.0), 100.0 * 1e-10 / 2000.0);
    EXPECT_EQ(block.PositionPerMomentum(0, kCalcium48, 0.05), 0.0);
    // No momentum given: the block's central momentum for the ion (1000 MeV/c here).
    EXPECT_DOUBLE_EQ(block.PositionPerMomentum(0, kCalcium48, 0.0), 2.0);
    EXPECT_DOUBLE_EQ(block.LinePositionPerMomentum(0, kCalcium48, 4000.0), 0.5);
    EXPECT_DOUBLE_EQ(block.GetLinePositionPerMomentum(0), 0.5);

    block.m_rigidity = 3.0;
    EXPECT_DOUBLE_EQ(block.RigidityOverDispersion(false, false), 0.01 * 3.0 / 20.0);
    EXPECT_DOUBLE_EQ(block.DispersionOverRigidity(false, false), 20.0 / 0.03);
    EXPECT_DOUBLE_EQ(block.MomentumOverDispersion(false, true, kCalcium48, 2000.0), 1.0);
    EXPECT_DOUBLE_EQ(block.DispersionOverMomentum(false, true, kCalcium48, 2000.0), 1.0);
    // The vertical element is 0: guarded for division, the reciprocal is 0.
    EXPECT_EQ(block.DispersionOverMomentum(true, false, kCalcium48, 2000.0), 0.0);
    block.GuardDispersionElement(true, false);
    EXPECT_EQ(block.DispersionElement(true, false), 1e-10);
    // A block without rigidity: no quotient, no infinity.
    block.m_rigidity = 0.0;
    EXPECT_EQ(block.DispersionOverRigidity(false, false), 0.0);
    EXPECT_EQ(block.GuardedRigidity(), 1e-10);
}

TEST(BLOCK_Optic, PositionBeforeBlock)
{
    ScopedSession state;
    MapBlock first;
    // Point-to-parallel with no block in front: nothing to go back through.
    first.OwnMatrix()(kCoordX, kCoordX) = 0.0;
    EXPECT_EQ(first.PositionBeforeBlock(12.0, 1.0, 0, kCalcium48), 0.0);
    first.OwnMatrix()(kCoordX, kCoordX) = 2.0;
    first.OwnMatrix()(kCoordX, kCoordD) = 5.0;
    EXPECT_DOUBLE_EQ(first.PositionBeforeBlock(12.0, 1.0, 0, kCalcium48), (12.0 - 5.0) / 2.0);

    MapBlock second;
    second.OwnMatrix()(kCoordX, kCoordX) = 0.0;
    second.OwnMatrix()(kCoordX, kCoordA) = 3.0;
    second.OwnMatrix()(kCoordX, kCoordD) = 1.5;
    updateInOrder({&first, &second});
    // The update lifted the zero to 1e-10; the fall-back works from the line's maps.
    second.OwnMatrix()(kCoordX, kCoordX) = 0.0;
    const double Cm = second.CumulativeMatrix()(kCoordX, kCoordX);
    const double Cd = second.CumulativeMatrix()(kCoordX, kCoordD);
    const double x0 = (12.0 - 1.0 * 5.0) / 2.0;
    EXPECT_DOUBLE_EQ(second.PositionBeforeBlock(12.0, 1.0, 0, kCalcium48), x0 * Cm + 1.0 * Cd);
}

TEST(BLOCK_Optic, TransportBeamAddsIndependentContributionsInQuadrature)
{
    ScopedSession state;
    MapBlock block;
    makeDrift(block, 2.0);
    block.OwnMatrix()(kCoordX, kCoordD) = 1.5;
    block.UpdateCumulativeMatrix();
    const BEAM in(3.0, 2.0, 1.0, 4.0, 0.0, 4.0);
    const BEAM& out = block.TransportBeam(in);
    EXPECT_DOUBLE_EQ(out(kCoordX, 0), std::sqrt(9.0 + 16.0 + 36.0));
    EXPECT_DOUBLE_EQ(out(kCoordY, 0), std::sqrt(1.0 + 64.0));
    EXPECT_DOUBLE_EQ(block.EnvelopeRadius(), std::sqrt(61.0 + 65.0));
    EXPECT_EQ(&out, &block.BeamEnvelope());
}

TEST(BLOCK_Optic, SaveAndRestoreTheRigidity)
{
    ScopedSession state;
    MapBlock block;
    block.m_rigidity = 2.5;
    block.SaveSetting();
    block.m_rigidity = 4.0;
    block.RestoreSetting();
    EXPECT_EQ(block.m_rigidity, 2.5);
    EXPECT_EQ(block.GetSavedRigidity(), 2.5);
}

// A search held inside another (a charge-state search at each point of a target optimisation) leaves the
// outer scope's saved setting alone: only the outermost release gives the rigidity back.
TEST(BLOCK_Optic, NestedHoldsRestoreOnlyAtTheOutermostRelease)
{
    ScopedSession state;
    MapBlock block;
    block.m_rigidity = 2.5;
    block.HoldSetting();
    block.m_rigidity = 3.0;   // the outer scan moves it
    block.HoldSetting();
    block.m_rigidity = 4.0;   // the inner search moves it again
    block.ReleaseSetting();
    EXPECT_EQ(block.m_rigidity, 4.0);   // the outer scope is still running
    block.ReleaseSetting();
    EXPECT_EQ(block.m_rigidity, 2.5);
    block.m_rigidity = 5.0;
    block.ReleaseSetting();   // an unmatched release changes nothing
    EXPECT_EQ(block.m_rigidity, 5.0);
}

TEST(BLOCK_Optic, SettingFragmentTakesTheBlocksChargeState)
{
    ScopedSession state;
    Creglage& fragment = *Global().lineSetup.settingFragment;
    MapBlock dipole;
    dipole.m_momentum = 3456.0;
    fragment.SizeChargeStates();
    fragment.SetChargeState(0, 18);
    dipole.SetChargeStateIndex(0);
    EXPECT_EQ(dipole.SettingFragmentMomentum(), 3456.0);
    EXPECT_EQ(fragment.GetQ(), 18);
    // An index outside the fragment's table leaves its charge alone.
    fragment.SetQ(20);
    dipole.SetChargeStateIndex(7);
    EXPECT_EQ(dipole.SettingFragmentMomentum(), 3456.0);
    EXPECT_EQ(fragment.GetQ(), 20);
}
