// The rules of the beam-line editor without a window: which rows take inserts, moves and deletes, the row
// labels and cells, the operations on a run of blocks and the charges given to an ion from a block on.
#include "beamline/line_in_force.h"
#include "dialogs/beamline/line_edit_rules.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Drift.h"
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

// A fresh session's line (target and stripper) with the blocks appended in the order given.
struct LineFixture : ::testing::Test {
    ScopedSession state;
    BeamLine& line = CurrentBeamLine(state.state().lineSetup);

    BLOCK* append(int kind, const char* name = nullptr) { return CreateBlock(line, kind, name, line.tail()); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const BLOCK* b = line.head(); b; b = b->GetNext())
            out.emplace_back(b->GetName());
        return out;
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST(LineEditRules, TargetAndStripperRowsAreNeverEditedOrPreceded)
{
    struct Row {
        int row;
        bool insertBefore, insertAfter, up, down, remove;
    };
    const Row rows[] = {
        {0, false, false, false, false, false},   // the target
        {1, false, true, false, false, false},    // the stripper: a block may follow it
        {2, true, true, false, true, true},       // moving row 2 up would put it in front of the stripper
        {3, true, true, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(CanInsert(r.row, true), r.insertBefore);
        EXPECT_EQ(CanInsert(r.row, false), r.insertAfter);
        EXPECT_EQ(CanMove(r.row, true), r.up);
        EXPECT_EQ(CanMove(r.row, false), r.down);
        EXPECT_EQ(CanDelete(r.row), r.remove);
    }
}

TEST(LineEditRules, NamesAreCutAt49Characters)
{
    EXPECT_EQ(CutBlockName(std::string(60, 'n')), std::string(49, 'n'));
    EXPECT_EQ(CutBlockName(std::string(49, 'n')), std::string(49, 'n'));
    EXPECT_EQ(CutBlockName("Q1"), "Q1");
}

TEST_F(LineFixture, RowLabelsAndIconsByKindAndDriftLook)
{
    struct Row {
        const char* what;
        int kind;
        int driftMode;   // -1: not a drift
        double length_m;
        bool enabled;
        const char* label;
        int icon;
    };
    const Row rows[] = {
        {"drift", blockkind::kDrift, BLOCK_Drift::kPlainDrift, 1.5, true, "drift", 13287},
        {"beam-line section", blockkind::kDrift, BLOCK_Drift::kBeamLine, 1.5, true, "beamline", 13287},
        {"quadrupole", blockkind::kDrift, BLOCK_Drift::kMultipole, 0.5, true, "<Quad>", 13298},
        {"electrostatic quadrupole", blockkind::kDrift, BLOCK_Drift::kElectrostaticQuadrupole, 0.5, true, "<eQuad>",
         13299},
        {"drift of no length", blockkind::kDrift, BLOCK_Drift::kPlainDrift, 0.0, true, "_slits_", 13300},
        {"disabled quadrupole acts with no length", blockkind::kDrift, BLOCK_Drift::kMultipole, 0.5, false,
         "_slits_", 13300},
        {"dipole", blockkind::kDipole, -1, 0.0, true, "= Dipole", 13285},
        {"electrostatic dipole", blockkind::kElecDip, -1, 0.0, true, "=ElecDip", 13290},
        {"Wien filter", blockkind::kWien, -1, 0.0, true, "> Wien", 13286},
        {"wedge", blockkind::kWedge, -1, 0.0, true, "Wedge", 13282},
        {"Faraday cup", blockkind::kFaradayCup, -1, 0.0, true, "FaradayCup", 13284},
        {"solenoid", blockkind::kSolenoid, -1, 0.0, true, BlockKindShortName(blockkind::kSolenoid), 13295},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BLOCK* block = append(r.kind);
        if (r.driftMode >= 0)
            static_cast<BLOCK_Drift*>(block)->SetKind(r.driftMode);
        if (r.length_m > 0.0)
            block->SetLength(r.length_m, false);
        block->SetEnabled(r.enabled);
        const RowLabel label = RowLabelAndIcon(*block);
        EXPECT_STREQ(label.label, r.label);
        EXPECT_EQ(label.icon, r.icon);
        EXPECT_EQ(EditorColumnText(*block, 0), r.label);
    }
    EXPECT_STREQ(RowLabelAndIcon(*line.head()).label, "Target");
    EXPECT_EQ(RowLabelAndIcon(*line.head()).icon, 13280);
    EXPECT_STREQ(RowLabelAndIcon(*line.head()->GetNext()).label, "Stripper");
}

TEST_F(LineFixture, EditorCellsShowWhatTheBlockActsWithNow)
{
    BLOCK* dipole = append(blockkind::kDipole, "D-left");
    static_cast<BLOCK_Optic*>(dipole)->SetChargeState(2);
    dipole->SetLength(3.14159, false);
    BLOCK* drift = append(blockkind::kDrift);
    drift->SetLength(2.5, false);
    BLOCK* wedge = append(blockkind::kWedge);

    struct Row {
        const char* what;
        BLOCK* block;
        std::vector<std::string> cells;   // columns 1 to 4
    };
    const Row rows[] = {
        {"dipole: Z-Q of its own matrix, length to 3 places", dipole, {"D-left", "2", "3.142", "+"}},
        {"drift: no charge state of its own, length tidied", drift, {"Drift 1", " ", "2.5", "+"}},
        {"wedge: neither charge state nor length", wedge, {"Wedge 1", " ", " ", "+"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (int column = 1; column < kEditorColumnCount; ++column)
            EXPECT_EQ(EditorColumnText(*r.block, column), r.cells[static_cast<std::size_t>(column - 1)]) << column;
    }
    drift->SetEnabled(false);
    EXPECT_EQ(EditorColumnText(*drift, 3), "0");
    EXPECT_EQ(EditorColumnText(*drift, 4), "NO");
}

TEST_F(LineFixture, RowsCountFromTheTarget)
{
    BLOCK* drift = append(blockkind::kDrift);
    EXPECT_EQ(BlockAtRow(line, 0), line.head());
    EXPECT_EQ(BlockAtRow(line, 2), drift);
    EXPECT_EQ(BlockAtRow(line, 3), nullptr);
    EXPECT_EQ(BlockAtRow(line, -1), nullptr);
    EXPECT_EQ(RowOfBlock(line, drift), 2);
    EXPECT_EQ(RowOfBlock(line, nullptr), -1);
    EXPECT_EQ(RowCount(line), 3);
}

TEST_F(LineFixture, InsertGoesBeforeOrAfterTheRowAndNeverInFrontOfTheStripper)
{
    // After the stripper on a fresh line: row 2, named by kind and number.
    BLOCK* wedge = InsertBlockAtRow(line, blockkind::kWedge, 1, false);
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Wedge 1"}));
    // Before row 2: between the stripper and the wedge.
    BLOCK* drift = InsertBlockAtRow(line, blockkind::kDrift, 2, true);
    ASSERT_NE(drift, nullptr);
    EXPECT_EQ(RowOfBlock(line, drift), 2);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Drift 1", "Wedge 1"}));
    // Refused places and rows without a block make nothing.
    EXPECT_EQ(InsertBlockAtRow(line, blockkind::kDrift, 1, true), nullptr);
    EXPECT_EQ(InsertBlockAtRow(line, blockkind::kDrift, 0, false), nullptr);
    EXPECT_EQ(InsertBlockAtRow(line, blockkind::kDrift, 9, false), nullptr);
    EXPECT_EQ(line.CountBlocks(), 4);
}

TEST_F(LineFixture, ArrayOperationsRunOverTheArrayInLineOrder)
{
    append(blockkind::kDipole);   // index 0
    append(blockkind::kDrift);    // 1
    append(blockkind::kDrift);    // 2
    append(blockkind::kWedge);    // 3
    const Names start{"Target", "Stripper", "Dipole 1", "Drift 1", "Drift 2", "Wedge 1"};
    ASSERT_EQ(names(), start);

    // The boxes list every block behind the stripper, a disabled one marked.
    BLOCK* wedge = line.tail();
    wedge->SetEnabled(false);
    ASSERT_EQ(BlocksAfterStripper(line).size(), 4u);
    EXPECT_EQ(ArrayBoxEntry(*wedge), "  // Wedge 1");
    EXPECT_EQ(ArrayBoxEntry(*line.head()->GetNext()->GetNext()), " Dipole 1");

    // One block when first and last are the same; the range in either order.
    EXPECT_EQ(ArraySize(1, 1), 1);
    EXPECT_EQ(ArraySize(3, 1), 3);
    EXPECT_EQ(ArrayOperation(line, ArrayOp::kEnable, 3, 3, 0), ArrayOutcome::kDone);
    EXPECT_TRUE(wedge->IsEnabled());
    EXPECT_EQ(ArrayOperation(line, ArrayOp::kDisable, 2, 1, 0), ArrayOutcome::kDone);
    std::vector<bool> enabled;
    for (const BLOCK* b : BlocksAfterStripper(line))
        enabled.push_back(b->IsEnabled());
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true}));

    // Two drifts, chosen last first, moved behind the stripper keep their order.
    EXPECT_EQ(ArrayOperation(line, ArrayOp::kMove, 2, 1, 0), ArrayOutcome::kDone);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Drift 1", "Drift 2", "Dipole 1", "Wedge 1"}));

    // Copy is never performed.
    EXPECT_EQ(ArrayOperation(line, ArrayOp::kCopy, 0, 3, 0), ArrayOutcome::kDone);
    EXPECT_EQ(line.CountBlocks(), 6);
}

TEST_F(LineFixture, MovingAnArrayIntoItselfChangesNothing)
{
    for (int kind : {blockkind::kDrift, blockkind::kDrift, blockkind::kDrift, blockkind::kWedge})
        append(kind);
    const Names start = names();
    // Behind its first, a middle or its own last block (393 counts the stripper as 0).
    for (int insertAfter : {2, 3, 4}) {
        SCOPED_TRACE(insertAfter);
        EXPECT_EQ(ArrayOperation(line, ArrayOp::kMove, 1, 3, insertAfter), ArrayOutcome::kMoveIntoItself);
        EXPECT_EQ(ArrayOperation(line, ArrayOp::kMove, 3, 1, insertAfter), ArrayOutcome::kMoveIntoItself);
        EXPECT_EQ(names(), start);
    }
    // Behind the block in front of it: the array stays where it is.
    EXPECT_EQ(ArrayOperation(line, ArrayOp::kMove, 1, 3, 1), ArrayOutcome::kDone);
    EXPECT_EQ(names(), start);
    // Behind the stripper.
    EXPECT_EQ(ArrayOperation(line, ArrayOp::kMove, 1, 3, 0), ArrayOutcome::kDone);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Drift 1", "Drift 2", "Wedge 1", "Drift 3"}));
}

TEST_F(LineFixture, DeletingAnArrayRenumbersTheRemainingDefaultNames)
{
    for (int kind : {blockkind::kDrift, blockkind::kDipole, blockkind::kDrift, blockkind::kDipole})
        append(kind);
    EXPECT_EQ(ArrayOperation(line, ArrayOp::kDelete, 0, 1, 0), ArrayOutcome::kDone);
    EXPECT_EQ(names(), (Names{"Target", "Stripper", "Drift 1", "Dipole 1"}));
}

TEST_F(LineFixture, WithNothingBehindTheStripperThereIsNoArray)
{
    for (ArrayOp op : {ArrayOp::kEnable, ArrayOp::kDisable, ArrayOp::kDelete, ArrayOp::kMove}) {
        SCOPED_TRACE(static_cast<int>(op));
        EXPECT_EQ(ArrayOperation(line, op, 0, 0, 0), ArrayOutcome::kNoArray);
        EXPECT_EQ(line.CountBlocks(), 2);
        EXPECT_TRUE(line.head()->GetNext()->IsEnabled());
    }
    append(blockkind::kDrift);
    EXPECT_EQ(ArrayOperation(line, ArrayOp::kDelete, -1, 0, 0), ArrayOutcome::kNoArray);
    EXPECT_EQ(ArrayOperation(line, ArrayOp::kDelete, 0, 1, 0), ArrayOutcome::kNoArray);
    EXPECT_EQ(line.CountBlocks(), 3);
}

TEST_F(LineFixture, ChargesFromABlockOnAreTakenOnlyWithinOneToZ)
{
    Options& options = state.state().options;
    BLOCK* d1 = append(blockkind::kDipole);
    BLOCK* d2 = append(blockkind::kDipole);
    BLOCK* d3 = append(blockkind::kDipole);
    ResizeChargeStateArrays(options, line);
    Creglage ion(options.option, 20, 28, 20);   // 48Ca
    ion.SizeChargeStates();
    ASSERT_EQ(ion.GetChargeStateCount(), 3);
    const int first = static_cast<BLOCK_Optic*>(d1)->GetChargeStateIndex();
    const int last = static_cast<BLOCK_Optic*>(d3)->GetChargeStateIndex();
    ASSERT_EQ(first, 0);
    ASSERT_EQ(last, 2);

    struct Row {
        const char* what;
        int index, q;
        bool following;
        bool taken;
        std::vector<int> after;
    };
    const Row rows[] = {
        {"first block and all following", first, 18, true, true, {18, 18, 18}},
        {"last block and all following: the last only", last, 17, true, true, {20, 20, 17}},
        {"one block", 1, 19, false, true, {20, 19, 20}},
        {"Q = Z is allowed", 1, 20, true, true, {20, 20, 20}},
        {"Q = 0 is ignored", first, 0, true, false, {20, 20, 20}},
        {"Q above Z is ignored", first, 21, false, false, {20, 20, 20}},
        {"negative Q is ignored", first, -3, true, false, {20, 20, 20}},
        {"index past the table", 3, 10, false, false, {20, 20, 20}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Creglage copy(ion);
        copy.SetAllChargeStates(20);
        EXPECT_EQ(SetChargeFrom(copy, r.index, r.q, r.following), r.taken);
        EXPECT_EQ(copy.ChargeStates(), r.after);
    }

    // The charge list's cells: Z - Q and Q at rigidity blocks, blank elsewhere.
    ion.SetAllChargeStates(20);
    ASSERT_TRUE(SetChargeFrom(ion, 1, 18, false));
    EXPECT_EQ(ChargeColumnText(*d2, ion, 0), "Dipole");
    EXPECT_EQ(ChargeColumnText(*d2, ion, 1), "Dipole 2");
    EXPECT_EQ(ChargeColumnText(*d2, ion, 2), "2");
    EXPECT_EQ(ChargeColumnText(*d2, ion, 3), "18");
    EXPECT_EQ(ChargeColumnText(*line.head(), ion, 2), " ");
    EXPECT_EQ(ChargeColumnText(*line.head(), ion, 3), " ");
}

TEST_F(LineFixture, ChargeRowsAreTheEnabledBlocks)
{
    BLOCK* drift = append(blockkind::kDrift);
    BLOCK* dipole = append(blockkind::kDipole);
    drift->SetEnabled(false);
    const std::vector<BLOCK*> rows = EnabledRows(line);
    EXPECT_EQ(rows, (std::vector<BLOCK*>{line.head(), line.head()->GetNext(), dipole}));
}
