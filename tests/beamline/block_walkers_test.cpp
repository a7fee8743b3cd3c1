#include "beamline/block_walkers.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;
using test::Append;
using test::BuildLine;

namespace {

// Index of a block in the line (head 0), -1 for null: keeps the expectations of the tables readable.
int indexOf(const std::vector<BLOCK*>& blocks, const BLOCK* block)
{
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i] == block)
            return static_cast<int>(i);
    return -1;
}

// A rigidity block that reports a fixed rigidity.
class SetDipole : public BLOCK_Optic {
public:
    explicit SetDipole(double rigidity)
        : BLOCK_Optic(blockkind::kDipole, nullptr, nullptr, CurrentBeamLine()), m_rigidity(rigidity)
    {
    }
    double GetRigidity() override { return m_rigidity; }
private:
    double m_rigidity;
};

} // namespace

TEST(BlockWalkers, StepsPassOverDisabledAndFitBlocks)
{
    ScopedSession state;
    //                    0 1 2 3 4 5 6 7
    const auto b = BuildLine("SsFMfD");   // T R S s F M f D
    struct Row { const char* what; BLOCK* (*step)(const BLOCK*); int from, expected; };
    const Row rows[] = {
        {"next enabled", NextEnabledBlock, 2, 4},
        {"next enabled over a fit block", NextEnabledBlockSkipFit, 2, 5},
        {"next enabled at the end", NextEnabledBlock, 7, -1},
        {"previous enabled", PreviousEnabledBlock, 4, 2},
        {"previous enabled over a fit block", PreviousEnabledBlockSkipFit, 7, 5},
        {"previous enabled at the start", PreviousEnabledBlock, 0, -1},
        {"next non-fit counts disabled blocks", NextNonFitBlock, 2, 3},
        {"next non-fit over enabled and disabled fits", NextNonFitBlock, 5, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(indexOf(b, row.step(b[row.from])), row.expected);
    }
    EXPECT_EQ(NextEnabledBlock(nullptr), nullptr);
}

TEST(BlockWalkers, SearchesForKindAndCategory)
{
    ScopedSession state;
    //                    0 1 2 3 4 5 6 7 8
    const auto b = BuildLine("DMdSLAD");   // T R D M d S L A D
    EXPECT_EQ(indexOf(b, PreviousRigidityBlock(b[5])), 2);   // over the disabled dipole
    EXPECT_EQ(indexOf(b, PreviousRigidityBlock(b[2])), 2);   // the start block itself
    EXPECT_EQ(indexOf(b, PreviousOpticBlock(b[6])), 6);
    EXPECT_EQ(indexOf(b, PreviousOpticBlock(b[1])), -1);
    EXPECT_EQ(indexOf(b, NextRigidityBlock(b[3], true)), 6);    // the solenoid has its own setting
    EXPECT_EQ(indexOf(b, NextOpticBlock(b[3], true)), 5);
    EXPECT_EQ(indexOf(b, FindEnabledBlockByKind(b[0], blockkind::kDipole, true)), 2);
    EXPECT_EQ(indexOf(b, FindEnabledBlockByKind(b[3], blockkind::kDipole, true)), -1);   // behind the cup
    EXPECT_EQ(indexOf(b, FindEnabledBlockByKind(b[3], blockkind::kDipole, false)), 8);
    EXPECT_TRUE(HasOpticBlockBefore(b[3]));
    EXPECT_FALSE(HasRigidityBlockBefore(b[1]));
    EXPECT_TRUE(HasRigidityBlockFrom(b[3], true));
    EXPECT_FALSE(HasOpticBlockFrom(b[7], true));
}

TEST(BlockWalkers, FaradayCupStopsTheWalk)
{
    ScopedSession state;
    //                    0 1 2 3 4 5
    const auto b = BuildLine("MAaD");   // T R M A a D
    EXPECT_EQ(NextRigidityBlock(b[3], true), nullptr);   // a cup at the start stops too
    EXPECT_EQ(indexOf(b, NextRigidityBlock(b[3], false)), 5);
    EXPECT_EQ(NextRigidityBlock(b[2], true), nullptr);
    EXPECT_FALSE(IsAfterFaradayCup(b[3]));   // the cup itself is still reached
    EXPECT_TRUE(IsAfterFaradayCup(b[5]));
    b[3]->SetEnabled(false);                 // a disabled cup stops nothing
    EXPECT_FALSE(IsAfterFaradayCup(b[5]));
    EXPECT_EQ(indexOf(b, NextRigidityBlock(b[2], true)), 5);
}

TEST(BlockWalkers, ZeroLengthDrift)
{
    ScopedSession state;
    BLOCK* drift = Append(blockkind::kDrift);
    EXPECT_TRUE(IsZeroLengthDrift(drift));
    drift->SetLength(-1.0, true);
    EXPECT_TRUE(IsZeroLengthDrift(drift));
    drift->SetLength(0.5, true);
    EXPECT_FALSE(IsZeroLengthDrift(drift));
    EXPECT_FALSE(IsZeroLengthDrift(Append(blockkind::kDipole)));
}

TEST(BeamLineWalks, FindsBlocksAlongTheEnabledLine)
{
    ScopedSession state;
    const BeamLine& line = CurrentBeamLine();
    //                    0 1 2 3 4 5 6 7 8 9
    const auto b = BuildLine("DSdLMDAD");   // T R D S d L M D A D
    EXPECT_EQ(indexOf(b, line.FindEnabledBlockOfKind(blockkind::kDipole, 2)), 7);   // the disabled one is passed
    EXPECT_EQ(indexOf(b, line.FindEnabledBlockOfKind(blockkind::kDipole, 3)), 9);
    EXPECT_EQ(line.FindEnabledBlockOfKind(blockkind::kDipole, 4), nullptr);
    EXPECT_EQ(indexOf(b, line.FirstFaradayCup()), 8);
    EXPECT_EQ(indexOf(b, line.FirstRigidityBlock(true)), 2);
    EXPECT_EQ(indexOf(b, line.SecondRigidityBlock(true)), 5);
    EXPECT_EQ(line.CountRigidityBlocks(true), 3);    // 2, 5 (solenoid) and 7; not behind the cup
    EXPECT_EQ(line.CountRigidityBlocks(false), 4);
    EXPECT_TRUE(line.IsBlockInLine(b[7], true));
    EXPECT_FALSE(line.IsBlockInLine(b[9], true));
    EXPECT_TRUE(line.IsBlockInLine(b[9], false));
    EXPECT_FALSE(line.IsBlockInLine(b[4], false));   // disabled
    EXPECT_FALSE(line.IsBlockInLine(nullptr, false));
    EXPECT_TRUE(line.HasSolenoidBlock(true));
    EXPECT_EQ(indexOf(b, line.LastOpticBlock()), 9);
    EXPECT_EQ(indexOf(b, line.LastBlockOfLine()), 8);
}

TEST(BeamLineWalks, LastBlockOfLine)
{
    {
        ScopedSession state;
        const auto b = BuildLine("MM");
        EXPECT_EQ(CurrentBeamLine().LastBlockOfLine(), b[1]);   // nothing but matter: the stripper
    }
    {
        ScopedSession state;
        const auto b = BuildLine("DSMs");   // T R D S M s: the disabled tail is not the end
        EXPECT_EQ(CurrentBeamLine().LastOpticBlock(), b[3]);
        EXPECT_EQ(CurrentBeamLine().LastBlockOfLine(), b[3]);
    }
    {
        ScopedSession state;
        const auto b = BuildLine("DaSA");   // T R D a S A: the first enabled cup
        EXPECT_EQ(CurrentBeamLine().LastBlockOfLine(), b[5]);
    }
}

TEST(BeamLineWalks, OrderOfTwoBlocks)
{
    ScopedSession state;
    const BeamLine& line = CurrentBeamLine();
    //                    0 1 2 3 4
    const auto b = BuildLine("MmM");   // T R M m M
    struct Row { const char* what; int a, b, earlier, later; bool notAfter; };
    const Row rows[] = {
        {"in line order", 2, 4, 2, 4, true},
        {"in reverse order", 4, 2, 2, 4, false},
        {"the same block", 2, 2, 2, 2, true},
        {"b disabled, never met", 2, 3, 2, -1, true},
        {"a disabled, never met", 3, 4, 4, -1, false},
        {"a null", -1, 4, 4, 4, false},
        {"b null", 2, -1, 2, 2, true},
    };
    const auto at = [&b](int i) { return i < 0 ? nullptr : b[static_cast<std::size_t>(i)]; };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(indexOf(b, line.EarlierOfTwoBlocks(at(row.a), at(row.b))), row.earlier);
        EXPECT_EQ(indexOf(b, line.LaterOfTwoBlocks(at(row.a), at(row.b))), row.later);
        EXPECT_EQ(line.IsBlockNotAfter(at(row.a), at(row.b)), row.notAfter);
    }
    EXPECT_EQ(line.EarlierOfTwoBlocks(b[3], nullptr), nullptr);
}

TEST(BeamLineWalks, RigiditiesOfTheFirstTwoRigidityBlocks)
{
    ScopedSession state;
    const BeamLine& line = CurrentBeamLine();
    EXPECT_DOUBLE_EQ(line.FirstBlockRigidity(), 0.0);
    new SetDipole(2.2);
    EXPECT_DOUBLE_EQ(line.FirstBlockRigidity(), 2.2);
    EXPECT_DOUBLE_EQ(line.SecondBlockRigidity(), 0.0);
    Append(blockkind::kFaradayCup);
    new SetDipole(1.7);
    EXPECT_DOUBLE_EQ(line.SecondBlockRigidity(), 0.0);   // behind the cup
    delete line.FirstFaradayCup();
    EXPECT_DOUBLE_EQ(line.SecondBlockRigidity(), 1.7);
}
