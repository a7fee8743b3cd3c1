/*
 * Applies the editing rules of a beam line shown as rows: which rows may change, what the cells
 * read, and how blocks are inserted, moved, deleted and given charges. Rows are found by walking
 * the links from the head, so a row number holds only until the line changes. InsertBlockAtRow
 * turns a row into an anchor block, while ArrayOperation works from the list that
 * BlocksAfterStripper takes beforehand. An ion's charges live in the Creglage table; a block
 * supplies the index into it.
 */
#include "dialogs/beamline/line_edit_rules.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "nucdata/Creglage.h"

#include <cstdlib>

namespace zefo {

namespace {

// Pictures of the drift's looks other than its kind's own.
constexpr int kDriftSlitsIcon = 13300;
constexpr int kDriftQuadIcon = 13298;
constexpr int kDriftElectrostaticQuadIcon = 13299;

} // namespace

// The difference is the row the new block will follow, which must be 1 or more. Before row 2 gives
// 2 - 1 = 1 and passes; before row 1 gives 0 and is refused, as is after row 0.
bool CanInsert(int row, bool before) { return row - (before ? 1 : 0) > 0; }

// Up from row 2 gives 1 and is refused, since the block would trade places with the stripper. The
// end of the line is not known here, so Down passes for the last row as well.
bool CanMove(int row, bool up) { return row - (up ? 1 : 0) > 1; }

bool CanDelete(int row) { return row > 1; }

bool TakeTypedChargeState(BLOCK& block, double chargeState)
{
    if (!block.IsOpticalElement())
        return false;
    auto& optic = static_cast<BLOCK_Optic&>(block);
    // The cast drops any fraction, so 3.9 is taken as 3, and a block already at 3 reports no
    // change.
    const int zMinusQ = static_cast<int>(chargeState);
    if (optic.GetChargeState() == zMinusQ)
        return false;
    optic.SetChargeState(zMinusQ);
    return true;
}

bool TakeTypedLength(BLOCK& block, double length_m)
{
    // IsOptic is tested first because the cast to BLOCK_Optic is valid only after it.
    if (!block.IsOptic() || !static_cast<const BLOCK_Optic&>(block).IsLengthEditable())
        return false;
    if (block.GetLength(true) == length_m)
        return false;   // the same length again: a drift keeps its matrix, the line is unchanged
    block.SetLength(length_m, false);
    return true;
}

std::string CutBlockName(std::string_view text)
{
    return std::string(text.substr(0, kMaxBlockNameLength));
}

BLOCK* BlockAtRow(const BeamLine& line, int row)
{
    if (row < 0)
        return nullptr;
    BLOCK* block = line.head();
    for (int i = 0; block && i < row; ++i)
        block = block->GetNext();
    return block;
}

// A null block gives -1, because the loop ends before b could equal it.
int RowOfBlock(const BeamLine& line, const BLOCK* block)
{
    int row = 0;
    for (const BLOCK* b = line.head(); b; b = b->GetNext(), ++row)
        if (b == block)
            return row;
    return -1;
}

int RowCount(const BeamLine& line) { return line.CountBlocks(); }

RowLabel RowLabelAndIcon(const BLOCK& block)
{
    const int kind = block.GetKind();
    switch (kind) {
    case blockkind::kDrift: {
        // A drift that acts with no length is only its slits, whatever its mode.
        if (block.GetLength(false) == 0.0)
            return {"_slits_", kDriftSlitsIcon};
        const int mode = static_cast<const BLOCK_Drift&>(block).GetDriftMode();
        if (mode == BLOCK_Drift::kMultipole)
            return {"<Quad>", kDriftQuadIcon};
        if (mode == BLOCK_Drift::kElectrostaticQuadrupole)
            return {"<eQuad>", kDriftElectrostaticQuadIcon};
        if (mode == BLOCK_Drift::kBeamLine)
            return {"beamline", kBlockIconBase + kind};
        return {"drift", kBlockIconBase + kind};
    }
    case blockkind::kDipole:
        return {"= Dipole", kBlockIconBase + kind};
    case blockkind::kElecDip:
        return {"=ElecDip", kBlockIconBase + kind};
    case blockkind::kWien:
        return {"> Wien", kBlockIconBase + kind};
    // The label only points at the text GetTypeName returns; RowLabel does not own it.
    default:
        return {block.GetTypeName(), kBlockIconBase + kind};
    }
}

std::string EditorColumnText(const BLOCK& block, int column)
{
    switch (column) {
    case 0:
        return RowLabelAndIcon(block).label;
    case 1:
        return block.GetName();
    case 2:
        if (block.IsOpticalElement())
            return std::to_string(static_cast<const BLOCK_Optic&>(block).GetChargeState());
        return " ";
    case 3:
        return block.IsOptic() ? FormatNumber("%.3f", block.GetLength(false)) : " ";
    case 4:
        return block.IsEnabled() ? "+" : "NO";
    default:
        return " ";
    }
}

BLOCK* InsertBlockAtRow(BeamLine& line, int kind, int row, bool before)
{
    // The named row must exist even when only the row above it serves as anchor: in a line of five
    // rows, before row 5 is refused although row 4 is there.
    if (!CanInsert(row, before) || !BlockAtRow(line, row))
        return nullptr;
    BLOCK* anchor = BlockAtRow(line, before ? row - 1 : row);
    return CreateBlock(line, kind, nullptr, anchor);
}

std::vector<BLOCK*> BlocksAfterStripper(const BeamLine& line)
{
    std::vector<BLOCK*> blocks;
    // A line without a stripper gives an empty list, which ArrayOperation then answers with
    // kNoArray.
    BLOCK* stripper = line.StripperAsBlock();
    for (BLOCK* b = stripper ? stripper->GetNext() : nullptr; b; b = b->GetNext())
        blocks.push_back(b);
    return blocks;
}

std::string ArrayBoxEntry(const BLOCK& block)
{
    return std::string(block.IsEnabled() ? " " : "  // ") + block.GetName();
}

int ArraySize(int first, int last) { return std::abs(last - first) + 1; }

ArrayOutcome ArrayOperation(BeamLine& line, ArrayOp op, int first, int last, int insertAfter)
{
    if (last < first)
        std::swap(first, last);
    const int after = insertAfter - 1;   // -1: the stripper itself
    // A target just in front of the array (first - 1) passes, and the move then leaves the order
    // as it was.
    if (op == ArrayOp::kMove && after >= first && after <= last)
        return ArrayOutcome::kMoveIntoItself;
    // The pointers are collected before anything changes, because deleting and moving alter the
    // links a walk would follow. Each entry is used once, so none is touched after its delete.
    const std::vector<BLOCK*> blocks = BlocksAfterStripper(line);
    const auto count = static_cast<int>(blocks.size());
    // With nothing behind the stripper the boxes are empty and there is no array to walk.
    if (first < 0 || last >= count)
        return ArrayOutcome::kNoArray;
    BLOCK* anchor = nullptr;
    if (op == ArrayOp::kMove) {
        if (after < -1 || after >= count)
            return ArrayOutcome::kNoArray;
        anchor = after < 0 ? line.StripperAsBlock() : blocks[static_cast<std::size_t>(after)];
    }
    // Copy leaves only after the index checks, so a bad range still reports kNoArray.
    if (op == ArrayOp::kCopy)
        return ArrayOutcome::kDone;
    for (int i = first; i <= last; ++i) {
        BLOCK* block = blocks[static_cast<std::size_t>(i)];
        switch (op) {
        case ArrayOp::kEnable:
            block->SetEnabled(true);
            break;
        case ArrayOp::kDisable:
            block->SetEnabled(false);
            break;
        case ArrayOp::kDelete:
            delete block;   // unlinks itself and renumbers its kind
            break;
        case ArrayOp::kMove:
            // Each moved block is the place of the next, so the array keeps its order.
            block->MoveAfter(anchor);
            // With A B C D, moving 0 to 1 with insertAfter 3 makes C the anchor: A goes behind C,
            // B behind A, giving C A B D. Keeping C as anchor would give C B A D.
            anchor = block;
            break;
        case ArrayOp::kCopy:
            break;
        }
    }
    return ArrayOutcome::kDone;
}

bool SetChargeFrom(Creglage& fragment, int index, int q, bool following)
{
    const auto count = static_cast<int>(fragment.ChargeStates().size());
    if (q <= 0 || q > fragment.GetZ() || index < 0 || index >= count)
        return false;
    // In a table of 5 entries, index 2 writes entries 2, 3 and 4 with following set, and entry 2
    // alone without it.
    const int end = following ? count : index + 1;
    for (int i = index; i < end; ++i)
        fragment.SetChargeState(i, q);
    return true;
}

std::vector<BLOCK*> EnabledRows(const BeamLine& line)
{
    std::vector<BLOCK*> rows;
    // The head is listed without a test of its own, so it appears even when disabled.
    for (BLOCK* b = line.head(); b; b = NextEnabledBlock(b))
        rows.push_back(b);
    return rows;
}

int ChargeAtBlock(const BLOCK& block, const Creglage& fragment)
{
    if (!block.IsOpticalElement())
        return -1;
    // The block holds only an index, which may lie outside this fragment's table; the check keeps
    // such an index from reaching GetChargeState.
    const int index = static_cast<const BLOCK_Optic&>(block).GetChargeStateIndex();
    if (index < 0 || index >= static_cast<int>(fragment.ChargeStates().size()))
        return -1;
    return fragment.GetChargeState(index);
}

std::string ChargeColumnText(const BLOCK& block, const Creglage& fragment, int column)
{
    switch (column) {
    case 0:
        return block.GetTypeName();
    case 1:
        return block.GetName();
    case 2:
    case 3: {
        const int q = ChargeAtBlock(block, fragment);
        // Only the negative marker turns into a blank; a charge of 0 is still printed. For Z = 28
        // and q = 26, column 2 reads 2 and column 3 reads 26.
        if (q < 0)
            return " ";
        return std::to_string(column == 2 ? fragment.GetZ() - q : q);
    }
    default:
        return " ";
    }
}

} // namespace zefo
