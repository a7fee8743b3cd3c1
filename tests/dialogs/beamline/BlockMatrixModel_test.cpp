// The block optical matrix dialog without a window: local and global matrices through the previous
// optical block, the snapshot that Cancel restores, OK's write in mm, the spectrometer matrix and the
// second-order listing.
#include "beamline/line_in_force.h"
#include "dialogs/beamline/BlockMatrixModel.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_sweeps.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

struct MatrixLine : ::testing::Test {
    ScopedSession state;
    BeamLine& line = CurrentBeamLine(state.state().lineSetup);

    BLOCK_Optic& append(int kind, const char* name)
    {
        return *static_cast<BLOCK_Optic*>(CreateBlock(line, kind, name, line.tail()));
    }
    // A dipole in section mode whose own matrix (mm) the test writes; the line keeps it.
    BLOCK_Optic& sectionWith(const char* name, std::initializer_list<std::initializer_list<double>> rows)
    {
        BLOCK_Optic& b = append(blockkind::kDipole, name);
        b.OwnMatrix().SetUnit();
        int i = 0;
        for (const auto& row : rows) {
            int j = 0;
            for (double v : row)
                b.OwnMatrix()(i, j++) = v;
            ++i;
        }
        return b;
    }
};

void expectNear(const MATRIX& a, const MATRIX& b, double tolerance)
{
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(a(i, j), b(i, j), tolerance) << "(" << i << "|" << j << ")";
}

OPTICAL_MATRIX someLocal(int units)
{
    OPTICAL_MATRIX L;
    L(0, 0) = 1.5;
    L(0, 1) = 3.0;
    L(1, 0) = -0.2;
    L(1, 1) = 0.3;
    L(0, 5) = 12.0;
    L(2, 2) = 0.8;
    L(2, 3) = 1.2;
    L.SetUnits(units);
    return L;
}

} // namespace

TEST_F(MatrixLine, WithoutAnOpticalBlockBeforeTheGlobalMatrixIsTheLocalOne)
{
    BLOCK_Optic& first = sectionWith("first", {{2.0, 1.0}});
    RecalculateBeamLine(line);
    BlockMatrixModel model(first);
    EXPECT_FALSE(model.HasPreviousOpticalBlock());
    for (int units : {kUnitsMillimetre, kUnitsCentimetre}) {
        SCOPED_TRACE(units);
        const OPTICAL_MATRIX L = someLocal(units);
        const OPTICAL_MATRIX G = model.GlobalFromLocal(L);
        expectNear(G, L, 0.0);
        EXPECT_EQ(G.GetUnits(), units);
    }
}

TEST_F(MatrixLine, GlobalIsLocalTimesThePreviousAndBackInEitherUnit)
{
    // The previous block: (x|x) 2, (x|a) 1 mm/mrad, (a|a) 0.5, (x|d) 4 mm/%.
    sectionWith("before", {{2.0, 1.0, 0, 0, 0, 4.0}, {0, 0.5}});
    BLOCK_Optic& block = sectionWith("edited", {});
    RecalculateBeamLine(line);
    BlockMatrixModel model(block);
    ASSERT_TRUE(model.HasPreviousOpticalBlock());
    EXPECT_DOUBLE_EQ(model.PreviousGlobal()(0, 1), 1.0);

    const OPTICAL_MATRIX Lmm = someLocal(kUnitsMillimetre);
    const OPTICAL_MATRIX Gmm = model.GlobalFromLocal(Lmm);
    // (x|a) = 1.5 * 1 + 3 * 0.5; (x|d) = 1.5 * 4 + 12.
    EXPECT_NEAR(Gmm(0, 1), 3.0, 1e-12);
    EXPECT_NEAR(Gmm(0, 5), 18.0, 1e-12);

    // The same product shown in cm: the previous matrix is taken to cm first.
    OPTICAL_MATRIX Lcm = Lmm;
    MATRIX::ConvertUnits(Lcm, kUnitsCentimetre, kFirstOrderKind);
    OPTICAL_MATRIX Gcm = model.GlobalFromLocal(Lcm);
    EXPECT_EQ(Gcm.GetUnits(), kUnitsCentimetre);
    MATRIX::ConvertUnits(Gcm, kUnitsMillimetre, kFirstOrderKind);
    expectNear(Gcm, Gmm, 1e-12);

    const OPTICAL_MATRIX* both[] = {&Lmm, &Lcm};
    for (const OPTICAL_MATRIX* L : both) {
        SCOPED_TRACE(L->GetUnits());
        const OPTICAL_MATRIX back = model.LocalFromGlobal(model.GlobalFromLocal(*L));
        EXPECT_EQ(back.GetUnits(), L->GetUnits());
        expectNear(back, *L, 1e-9);
    }
}

TEST_F(MatrixLine, RestorePutsBackEveryOrderTheLinkAndTheFlags)
{
    sectionWith("before", {{1.0, 2.0}});
    BLOCK_Optic& block = sectionWith("edited", {{1.0, 5.0}});
    block.OwnSecondOrder()[1](1, 0) = 0.25;
    HighOrderElement e;
    const int idx[6] = {0, 1, 1, 0, 0, 0};
    e.Set(3, 1, kUnitsMillimetre, idx, -7.0);
    block.HighOrderElements().AddElement(e);
    block.SetSecondOrder(true);
    block.SetHighOrder(true);
    block.SetLinkedMapName("maps/old.map");
    RecalculateBeamLine(line);
    const OPTICAL_MATRIX own = block.OwnMatrix();
    const SecondOrderSet second = block.OwnSecondOrder();

    BlockMatrixModel model(block);
    // What the dialog may do while open: import, switch orders off, unlink.
    block.OwnMatrix() = someLocal(kUnitsCentimetre);
    block.ClearHigherOrders();
    block.ClearLinkedMap();
    model.Restore();
    EXPECT_EQ(block.OwnMatrix(), own);
    EXPECT_EQ(block.OwnSecondOrder(), second);
    EXPECT_TRUE(block.HasSecondOrderMatrix());
    EXPECT_TRUE(block.HasHighOrderElements());
    ASSERT_EQ(block.HighOrderElements().GetItemsInContainer(), 1);
    EXPECT_EQ(block.HighOrderElements()[0], e);
    ASSERT_TRUE(block.HasLinkedMap());
    EXPECT_STREQ(block.GetLinkedMapName(), "maps/old.map");
    // The line follows the restored block.
    EXPECT_DOUBLE_EQ(block.CumulativeMatrix()(0, 1), 2.0 + 5.0);

    // A block that had no link and no high orders gets none back.
    BLOCK_Optic& plain = sectionWith("plain", {});
    RecalculateBeamLine(line);
    BlockMatrixModel plainModel(plain);
    plain.SetLinkedMapName("maps/new.map");
    plain.HighOrderElements().AddElement(e);
    plain.SetHighOrder(true);
    plainModel.Restore();
    EXPECT_FALSE(plain.HasLinkedMap());
    EXPECT_FALSE(plain.HasHighOrderElements());
    EXPECT_TRUE(plain.HighOrderElements().IsEmpty());
}

TEST_F(MatrixLine, AcceptStoresTheLocalMatrixInMillimetres)
{
    BLOCK_Optic& block = sectionWith("edited", {});
    BlockMatrixModel model(block);
    OPTICAL_MATRIX Lcm = someLocal(kUnitsMillimetre);
    MATRIX::ConvertUnits(Lcm, kUnitsCentimetre, kFirstOrderKind);
    model.Accept(Lcm, true);
    EXPECT_EQ(block.OwnMatrix().GetUnits(), kUnitsMillimetre);
    expectNear(block.OwnMatrix(), someLocal(kUnitsMillimetre), 1e-12);
    EXPECT_TRUE(block.HasSecondOrderMatrix());
    EXPECT_NEAR(block.CumulativeMatrix()(0, 1), 3.0, 1e-12);
}

TEST_F(MatrixLine, TheSpectrometerMatrixIsTheLastOpticalBlocksGlobalAndLeavesTheBlockAlone)
{
    BLOCK_Optic& first = sectionWith("first", {{1.0, 2.0}});
    sectionWith("second", {{1.0, 3.0}});
    BLOCK_Optic& last = sectionWith("last", {{2.0, 0.0}, {0, 0.5}});
    RecalculateBeamLine(line);
    const OPTICAL_MATRIX ownBefore = first.OwnMatrix();

    BlockMatrixModel lastModel(last);
    expectNear(lastModel.SpectrometerMatrix(last.OwnMatrix()), last.CumulativeMatrix(), 1e-12);

    // From the first block, with its local matrix edited to (x|a) = 4: the product follows the edit.
    BlockMatrixModel model(first);
    OPTICAL_MATRIX edited = first.OwnMatrix();
    edited(0, 1) = 4.0;
    const OPTICAL_MATRIX S = model.SpectrometerMatrix(edited);
    EXPECT_NEAR(S(0, 1), 2.0 * (4.0 + 3.0), 1e-12);
    EXPECT_EQ(first.OwnMatrix(), ownBefore);
    EXPECT_NEAR(last.CumulativeMatrix()(0, 1), 2.0 * (2.0 + 3.0), 1e-12);
}

TEST_F(MatrixLine, BlocksWhoseMatrixFollowsTheirSettingsAreReadOnly)
{
    auto& plain = static_cast<BLOCK_Drift&>(append(blockkind::kDrift, "plain"));
    auto& multipole = static_cast<BLOCK_Drift&>(append(blockkind::kDrift, "multipole"));
    multipole.SetKind(BLOCK_Drift::kMultipole);
    struct Row {
        const BLOCK_Optic* block;
        bool readOnly;
    };
    const Row rows[] = {
        {&plain, true},
        {&multipole, false},
        {&append(blockkind::kRotate, "r"), true},
        {&append(blockkind::kShift, "s"), true},
        {&append(blockkind::kRFbuncher, "b"), true},
        {&append(blockkind::kDipole, "d"), false},
        {&append(blockkind::kSolenoid, "sol"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.block->GetName());
        EXPECT_EQ(BlockMatrixModel::IsReadOnlyBlock(*row.block), row.readOnly);
    }
    EXPECT_TRUE(BlockMatrixModel::IsDispersionLocked(multipole, kCoordX, kCoordD));
    EXPECT_TRUE(BlockMatrixModel::IsDispersionLocked(multipole, kCoordY, kCoordD));
    EXPECT_FALSE(BlockMatrixModel::IsDispersionLocked(multipole, kCoordA, kCoordD));
    EXPECT_FALSE(BlockMatrixModel::IsDispersionLocked(*rows[5].block, kCoordX, kCoordD));
}

TEST_F(MatrixLine, TheListingShowsEveryOrderInTheUnitAsked)
{
    BLOCK_Optic& block = sectionWith("Q1", {{1.0, 2.0}});
    block.OwnSecondOrder()[0](1, 0) = 0.5;    // (x | a x), mm per mrad^2
    block.OwnSecondOrder()[0](0, 0) = 0.25;   // (x | x x), 1/mm
    HighOrderElement xxa;
    const int idx[6] = {0, 0, 1, 0, 0, 0};
    xxa.Set(3, 0, kUnitsMillimetre, idx, 2.0);
    HighOrderElement bbbbd;
    const int idx5[6] = {3, 3, 3, 3, 5, 0};
    bbbbd.Set(5, 1, kUnitsMillimetre, idx5, -1.0);
    block.HighOrderElements().AddElement(xxa);
    block.HighOrderElements().AddElement(bbbbd);
    block.SetSecondOrder(true);
    block.SetHighOrder(true);

    const std::vector<std::string> cm = SecondOrderListing(block, false, block.OwnMatrix(), kUnitsCentimetre);
    EXPECT_EQ(cm[0], "Block: \"Q1\"    Matrices: \"LOCAL\"");
    EXPECT_EQ(cm[1], std::string(59, ' ') + "transport format [cm-mrad]");
    EXPECT_EQ(cm[3], "                        * TRANSFORM 1 *");
    // The first-order matrix as given, exact zeros blank-padded.
    const std::string zero = "   0         ";
    EXPECT_EQ(cm[5], "  1 [X]:    +1.0000e+00  +2.0000e+00" + zero + zero + zero + zero);
    EXPECT_EQ(cm[10], "  6 [D]:  " + zero + zero + zero + zero + zero + "  +1.0000e+00");
    EXPECT_EQ(cm[14], "                        * TRANSFORM 2 *");
    // Matrix 1, rows 1 and 2: (x|xx) 0.25/mm = 2.5/cm; (x|ax) is per mrad in both units.
    EXPECT_EQ(cm[16], "  1   1:    +2.5000e+00");
    EXPECT_EQ(cm[17], "  1   2:    +5.0000e-01" + zero);
    // The block itself is not converted.
    EXPECT_EQ(block.OwnSecondOrder()[0](0, 0), 0.25);
    // Two high-order lines close the local listing, their codes summing to their orders.
    ASSERT_GE(cm.size(), 2u);
    EXPECT_EQ(cm[cm.size() - 3], "          N   Order  Parameter   COSY        value");
    // (x|xxa) 2 mm/mm^2/mrad = 20 cm/cm^2/mrad; an angle row without length inputs keeps its value.
    EXPECT_EQ(cm[cm.size() - 2], "          1    3     X / XXT     1-210000   +2.0000e+01");
    EXPECT_EQ(cm.back(), "          2    5     T / FFFFD   2-000401   -1.0000e+00");

    // The global set: "GLOBAL", mm, no high orders.
    const std::vector<std::string> mm = SecondOrderListing(block, true, block.CumulativeMatrix(), kUnitsMillimetre);
    EXPECT_EQ(mm[0], "Block: \"Q1\"    Matrices: \"GLOBAL\"");
    EXPECT_EQ(mm[1], std::string(59, ' ') + "transport format [mm-mrad]");
    EXPECT_EQ(mm.back().substr(0, 8), "  6   6:");
}
