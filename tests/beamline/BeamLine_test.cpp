#include "beamline/BeamLine.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "numerics/distribution.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;
using test::Append;
using test::ExpectLinksConsistent;
using test::Names;
using Strings = std::vector<std::string>;

TEST(BeamLine, NewLineHoldsTheTwoPermanentBlocks)
{
    ScopedSession state;
    const BeamLine& line = CurrentBeamLine();
    EXPECT_EQ(&line, state.state().lineSetup.line.get());
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper"}));
    ASSERT_NE(line.TargetBlock(), nullptr);
    ASSERT_NE(line.StripperBlock(), nullptr);
    EXPECT_EQ(line.head(), static_cast<BLOCK*>(line.TargetBlock()));
    EXPECT_EQ(line.tail(), line.StripperAsBlock());
    EXPECT_TRUE(line.TargetBlock()->HasUserName());
    EXPECT_EQ(line.TargetBlock()->Material().GetElementZ(0), 4);
    EXPECT_DOUBLE_EQ(line.TargetBlock()->Material().ThicknessInUnit(1), 1800.0);
    EXPECT_EQ(line.StripperBlock()->Material().GetElementZ(0), 6);
    ExpectLinksConsistent(line);
}

struct KindRow {
    int kind;
    char letter;
    const char* shortName;
    const char* longName;
    int category;
};

TEST(CreateBlock, MakesEveryKindWithItsTableEntries)
{
    const KindRow rows[] = {
        {0, 'T', "Target", "Target", 1},
        {1, 'R', "Stripper", "Stripper after Target", 1},
        {2, 'W', "Wedge", "Wedge", 1},
        {3, 'M', "Material", "Material(Detector)", 1},
        {4, 'A', "FaradayCup", "Faraday cup", 1},
        {5, 'D', "Dipole", "Dispersive (M-dipole)", 3},
        {6, 'N', "Wien", "Wien velocity filter", 3},
        {7, 'S', "Drift", "Drift (multipole,slits)", 2},
        {8, 'O', "Rotate", "Beam Rotation", 2},
        {9, 'H', "Shift", "Shift of Optical Axis", 2},
        {10, 'E', "ElecDip", "Electrostatic dipole", 3},
        {11, 'G', "GasFS", "Gas-filled separator", 3},
        {12, 'C', "CompDip", "Compensating Dipole", 3},
        {13, 'K', "RFsepar", "RF separator", 3},
        {14, 'B', "RFbuncher", "RF buncher", 2},
        {15, 'L', "Solenoid", "Solenoid", 3},
        {16, 'Z', "Delay", "Delay (efficiency) block", 2},
        {17, 'F', "Fit", "Fitting constraints", 2},
    };
    ScopedSession state;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shortName);
        BLOCK* block = Append(row.kind);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetKind(), row.kind);
        EXPECT_EQ(block->GetLetter(), row.letter);
        EXPECT_STREQ(block->GetTypeName(), row.shortName);
        EXPECT_STREQ(block->GetLongTypeName(), row.longName);
        EXPECT_EQ(block->GetCategory(), row.category);
        EXPECT_TRUE(block->IsEnabled());
        EXPECT_EQ(block, CurrentBeamLine().tail());
        EXPECT_EQ(BlockKindFromLetter(row.letter), row.kind);
    }
    ExpectLinksConsistent(CurrentBeamLine());
}

TEST(CreateBlock, MatterBlocksStartWithTheirMaterials)
{
    ScopedSession state;
    const struct { int kind, Z; } rows[] = {{0, 4}, {1, 4}, {2, 4}, {3, 14}, {4, 74}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        auto* block = dynamic_cast<BLOCK_Compound*>(Append(row.kind));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->Material().GetElementZ(0), row.Z);
        EXPECT_TRUE(block->IsMatter());
    }
    // The cup is an infinitely thick stopper.
    auto* cup = static_cast<BLOCK_Compound*>(CurrentBeamLine().tail());
    EXPECT_DOUBLE_EQ(cup->Material().ThicknessInUnit(0), 1e10);
}

TEST(CreateBlock, RefusesCodesOutsideTheTable)
{
    ScopedSession state;
    for (int kind : {18, -1, 1000}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(CreateBlock(kind, "x", nullptr), nullptr);
    }
    EXPECT_EQ(Names(CurrentBeamLine()), (Strings{"Target", "Stripper"}));
}

TEST(BeamLine, DefaultNamesFollowTheRunningNumber)
{
    ScopedSession state;
    BLOCK* first = Append(blockkind::kDrift);
    BLOCK* second = Append(blockkind::kDrift);
    EXPECT_STREQ(first->GetName(), "Drift 1");
    EXPECT_STREQ(second->GetName(), "Drift 2");
    EXPECT_FALSE(second->HasUserName());
    delete first;
    EXPECT_STREQ(second->GetName(), "Drift 1");
    EXPECT_EQ(second->IndexAmongKind(nullptr), 1);

    // A user name is kept through renumbering, but the number still runs.
    BLOCK* named = CreateBlock(blockkind::kDrift, "Q1 drift", CurrentBeamLine().StripperAsBlock());
    EXPECT_STREQ(named->GetName(), "Q1 drift");
    EXPECT_TRUE(named->HasUserName());
    EXPECT_EQ(named->IndexAmongKind(nullptr), 1);
    EXPECT_STREQ(second->GetName(), "Drift 2");
    EXPECT_STREQ(named->GetId(), "S1");
    EXPECT_STREQ(second->GetId(), "S2");

    // Back to the default name on request; a name is taken whole.
    named->SetName(nullptr, true);
    EXPECT_STREQ(named->GetName(), "Drift 1");
    EXPECT_FALSE(named->HasUserName());
    named->SetName("two\nlines", true);
    EXPECT_STREQ(named->GetName(), "two\nlines");
    ExpectLinksConsistent(CurrentBeamLine());
}

TEST(BeamLine, DisabledBlocksKeepTheirNumbers)
{
    ScopedSession state;
    BLOCK* d1 = Append(blockkind::kDipole);
    Append(blockkind::kDrift);
    BLOCK* d2 = Append(blockkind::kDipole);
    d1->SetEnabled(false);
    Append(blockkind::kDipole);
    EXPECT_STREQ(d2->GetName(), "Dipole 2");
    EXPECT_STREQ(d2->GetId(), "D2");
    EXPECT_STREQ(CurrentBeamLine().TargetBlock()->GetId(), "T1");
    EXPECT_EQ(CurrentBeamLine().RenumberKind(blockkind::kDipole), 3);
    EXPECT_EQ(CurrentBeamLine().RenumberKind(blockkind::kWien), 0);
    // Counted from a start block, that block included.
    EXPECT_EQ(d2->IndexAmongKind(d2), 1);
    EXPECT_EQ(d2->IndexAmongKind(CurrentBeamLine().head()), 2);
}

TEST(BeamLine, InsertionPlacesTheBlockBehindTheGivenOne)
{
    ScopedSession state;
    BeamLine& line = CurrentBeamLine();
    BLOCK* a = Append(blockkind::kMaterial, "a");
    BLOCK* tailBlock = CreateBlock(blockkind::kMaterial, "b", line.tail());
    EXPECT_EQ(line.tail(), tailBlock);
    CreateBlock(blockkind::kMaterial, "middle", a);
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "a", "middle", "b"}));
    ExpectLinksConsistent(line);
}

TEST(BeamLine, SwapGivesTheSameListInEitherOrder)
{
    ScopedSession state;
    BeamLine& line = CurrentBeamLine();
    BLOCK* a = Append(blockkind::kMaterial, "a");
    BLOCK* b = Append(blockkind::kMaterial, "b");
    BLOCK* c = Append(blockkind::kMaterial, "c");
    BLOCK* d = Append(blockkind::kMaterial, "d");

    line.SwapBlocks(a, b);
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "b", "a", "c", "d"}));
    line.SwapBlocks(a, b);   // adjacent, now given in the other order
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "a", "b", "c", "d"}));
    line.SwapBlocks(b, a);
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "b", "a", "c", "d"}));
    ExpectLinksConsistent(line);

    line.SwapBlocks(d, b);   // the tail with a block further up
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "d", "a", "c", "b"}));
    EXPECT_EQ(line.tail(), b);
    line.SwapBlocks(c, d);   // c was behind d, not adjacent
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "c", "a", "d", "b"}));
    line.SwapBlocks(c, c);
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "c", "a", "d", "b"}));
    ExpectLinksConsistent(line);
}

TEST(BeamLine, SwapAndMoveRenumberDefaultNames)
{
    ScopedSession state;
    BeamLine& line = CurrentBeamLine();
    BLOCK* first = Append(blockkind::kDrift);
    BLOCK* dipole = Append(blockkind::kDipole);
    BLOCK* second = Append(blockkind::kDrift);
    line.SwapBlocks(first, second);
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "Drift 1", "Dipole 1", "Drift 2"}));
    EXPECT_EQ(line.head()->GetNext()->GetNext(), second);

    second->MoveAfter(line.tail());
    EXPECT_EQ(line.tail(), second);
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "Dipole 1", "Drift 1", "Drift 2"}));
    EXPECT_EQ(dipole->GetPrevious(), line.StripperAsBlock());
    ExpectLinksConsistent(line);
}

TEST(BeamLine, MoveAfterIgnoresImpossibleMoves)
{
    ScopedSession state;
    BeamLine& line = CurrentBeamLine();
    BLOCK* a = Append(blockkind::kMaterial, "a");
    a->MoveAfter(nullptr);
    a->MoveAfter(a);
    line.head()->MoveAfter(a);   // the target stays the first block
    EXPECT_EQ(Names(line), (Strings{"Target", "Stripper", "a"}));
    a->MoveAfter(line.head());
    EXPECT_EQ(Names(line), (Strings{"Target", "a", "Stripper"}));
    ExpectLinksConsistent(line);
}

TEST(BeamLine, DeletingEndsAndPermanentBlocksKeepsTheLineSound)
{
    ScopedSession state;
    BeamLine& line = CurrentBeamLine();
    BLOCK* last = Append(blockkind::kDrift);
    delete last;
    EXPECT_EQ(line.tail(), line.StripperAsBlock());
    delete line.TargetBlock();
    EXPECT_EQ(line.TargetBlock(), nullptr);
    EXPECT_EQ(line.head(), line.StripperAsBlock());
    EXPECT_EQ(line.CountBlocks(), 1);
    ExpectLinksConsistent(line);
}

TEST(BeamLine, LinesOfDifferentStatesAreIndependent)
{
    ScopedSession outer;
    Append(blockkind::kDrift);
    {
        ScopedSession inner;
        Append(blockkind::kDrift);
        Append(blockkind::kDrift);
        EXPECT_EQ(CurrentBeamLine().CountBlocks(), 4);
        EXPECT_STREQ(CurrentBeamLine().tail()->GetName(), "Drift 2");
    }
    EXPECT_EQ(CurrentBeamLine().CountBlocks(), 3);

    // A line of its own, outside any state: blocks go where their neighbour is.
    BeamLine own;
    own.CreatePermanentBlocks();
    BLOCK* drift = CreateBlock(blockkind::kDrift, nullptr, own.tail());
    EXPECT_EQ(&drift->Line(), &own);
    EXPECT_STREQ(drift->GetName(), "Drift 1");
    EXPECT_EQ(own.CountBlocks(), 3);
    EXPECT_EQ(CurrentBeamLine().CountBlocks(), 3);
}

TEST(BLOCK, LengthCountsForEnabledOpticalBlocks)
{
    ScopedSession state;
    BLOCK* drift = Append(blockkind::kDrift);
    drift->SetLength(2.5, true);
    EXPECT_DOUBLE_EQ(drift->GetLength(false), 2.5);
    drift->SetEnabled(false);
    EXPECT_DOUBLE_EQ(drift->GetLength(false), 0.0);
    EXPECT_DOUBLE_EQ(drift->GetLength(true), 2.5);

    BLOCK* material = Append(blockkind::kMaterial);
    material->SetLength(3.0, false);
    EXPECT_DOUBLE_EQ(material->GetLength(true), 0.0);
    EXPECT_DOUBLE_EQ(material->StoredLength(), 0.0);
}

TEST(BLOCK, ResetRemakesDistributionsOverTheCurrentSlits)
{
    ScopedSession state;
    BLOCK* drift = Append(blockkind::kDrift);
    ASSERT_NE(drift->MomentumDistribution(0), nullptr);
    EXPECT_DOUBLE_EQ(drift->MomentumDistribution(1)->GetXMax(), 10000.0);
    EXPECT_STREQ(drift->MomentumDistribution(1)->GetUnitText(), "MeV/c");
    drift->Plane(1).Slit().SetSymmetricWidth(6.0, 0);
    drift->Reset();
    EXPECT_DOUBLE_EQ(drift->Plane(1).PositionAfterSlits()->GetXMin(), -6.0);
    EXPECT_DOUBLE_EQ(drift->Plane(0).PositionAfterSlits()->GetXMin(), -20.0);
    EXPECT_EQ(drift->SlitPair().x, &drift->Plane(0).Slit());
    EXPECT_EQ(drift->SlitPair().y, &drift->Plane(1).Slit());
}
