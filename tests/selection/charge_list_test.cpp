// The charge-state lines of a fragment along a line, and the charge states a newly chosen nucleus takes.
#include "beamline/line_in_force.h"
#include "selection/charge_list.h"

#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_charge_states.h"
#include "nucdata/Creglage.h"
#include "session/Session.h"
#include "session/global_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

using Lines = std::vector<std::string>;

// A session whose line holds the target and the stripper, then the blocks given; charge states are on and
// each rigidity block carries the electron count given with it. Blocks are named by their ids ("D1").
struct LineFixture {
    struct Block { int kind; int electrons; bool enabled = true; };
    explicit LineFixture(std::initializer_list<Block> blocks)
    {
        BuildGlobalState(session.state(), LineAtStart::PermanentBlocksOnly);
        session.state().options.option.Display_ChargeState = 1;
        BeamLine& line = CurrentBeamLine(session.state().lineSetup);
        for (const Block& b : blocks) {
            BLOCK* block = CreateBlock(b.kind, nullptr, line.tail());
            block->SetName(block->GetId(), true);
            block->SetEnabled(b.enabled);
            if (block->IsOptic())
                static_cast<BLOCK_Optic*>(block)->SetChargeState(b.electrons);
        }
        ResizeChargeStateArrays();
    }
    BeamLine& line() { return CurrentBeamLine(session.state().lineSetup); }
    ScopedSession session;
};

} // namespace

TEST(ChargeListLines, OneLinePerRigidityBlockBehindTheStripper)
{
    using blockkind::kDipole;
    struct Row {
        const char* what;
        std::initializer_list<LineFixture::Block> blocks;
        int Z, N;
        Lines expected;
    };
    const Row rows[] = {
        {"no block with a rigidity of its own", {{blockkind::kMaterial, 0}, {blockkind::kDrift, 0}}, 20, 28,
         {"No charge states"}},
        {"Z 50 with two electrons at D1", {{kDipole, 2}}, 50, 70, {"48+   D1"}},
        {"Z 2 with two electrons: at least 1", {{kDipole, 2}}, 2, 2, {"1+   D1"}},
        {"a drift between two dipoles, a disabled dipole skipped",
         {{kDipole, 0}, {blockkind::kDrift, 0}, {kDipole, 5, false}, {kDipole, 3}}, 36, 50,
         {"36+   D1", "33+   D3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LineFixture f(row.blocks);
        Creglage fragment(f.session.state().options.option, 1, 0, 1);
        EXPECT_TRUE(TakeNucleusWithOptionChargeStates(fragment, Celement(row.Z, row.N, 0, 1)));
        EXPECT_EQ(ChargeListLines(f.line(), fragment), row.expected);
    }
}

TEST(ChargeListLines, TheSameNucleusKeepsItsChargeStates)
{
    LineFixture f({{blockkind::kDipole, 2}, {blockkind::kDipole, 4}});
    Creglage fragment(f.session.state().options.option, 50, 70, 50);
    fragment.SetChargeState(0, 45);
    fragment.SetChargeState(1, 44);
    EXPECT_FALSE(TakeNucleusWithOptionChargeStates(fragment, Celement(50, 70, 0, 1)));
    EXPECT_EQ(ChargeListLines(f.line(), fragment), (Lines{"45+   D1", "44+   D2"}));
    // Another isotope of the element is another nucleus: the options' charge states again.
    EXPECT_TRUE(TakeNucleusWithOptionChargeStates(fragment, Celement(50, 72, 0, 1)));
    EXPECT_EQ(ChargeListLines(f.line(), fragment), (Lines{"48+   D1", "46+   D2"}));
}

TEST(ChargeListLines, AChargeIndexBeyondTheFragmentsTableReadsAsZ)
{
    LineFixture f({{blockkind::kDipole, 2}});
    Creglage fragment(f.session.state().options.option, 20, 28, 20);
    fragment.SetChargeStatesFromOptions();
    // A block added after the table was sized: its index lies beyond the fragment's one charge state.
    auto* late = static_cast<BLOCK_Optic*>(CreateBlock(blockkind::kDipole, "D2", f.line().tail()));
    late->SetChargeStateIndex(1);
    EXPECT_EQ(ChargeListLines(f.line(), fragment), (Lines{"18+   D1", "20+   D2"}));
}

namespace {

TEST(ChargeStatesText, EntriesUntilTheTextPassesTheLimit)
{
    ScopedSession session;
    struct Row {
        const char* what;
        int blocks;
        std::string text;
    };
    // "92+ " is four characters: 47 entries make 188, within 190, so a 48th is appended (192) and ends it.
    std::string limited;
    for (int i = 0; i < 48; ++i)
        limited += "92+ ";
    const Row rows[] = {
        {"one block", 1, "92+ "},
        {"three blocks", 3, "92+ 92+ 92+ "},
        {"sixty blocks: cut after the entry passing 190", 60, limited},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        session.state().options.option.blockChargeOffsets.assign(static_cast<std::size_t>(row.blocks), 0);
        Creglage uranium(session.state().options.option, 92, 146, 92);
        uranium.SizeChargeStates();
        EXPECT_EQ(ChargeStatesText(uranium), row.text);
    }
}

} // namespace
