#pragma once
// What the beam-line editor and its two companions (array operations, per-block charge states of an ion)
// decide without a window: which rows may take a new block or be moved or deleted, how a row is labelled
// and what its cells read, the operations on a run of blocks, and the charge an ion is given from a block
// on. Rows count from the head of the line: row 0 is the production target, row 1 the stripper, and the
// editor never puts a block in front of row 2 nor moves or deletes rows 0 and 1.
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;
class Creglage;

// The box every refused insert, move or delete shows.
inline constexpr const char* kEditRefusedCaption = "O-oops!";
inline constexpr const char* kEditRefusedText =
    "You can not delete or move\nthe Target or Stripper blocks,\nand insert a new block before\nthem too !";

// A new block may go before (before true) or after the block of the row: never in front of row 2.
bool CanInsert(int row, bool before);
// The block of the row may move one place up (up true) or down: Up from row 3, Down from row 2.
bool CanMove(int row, bool up);
// The block of the row may be deleted: rows 2 and after.
bool CanDelete(int row);

// The charge state Z-Q the user has finished typing for a block with its own transfer matrix (a whole
// number of 0 or more, as its cell judged it). True when the block took it in place of another.
bool TakeTypedChargeState(BLOCK& block, double chargeState);
// The length in m the user has finished typing for a block whose length may be edited (a finite number
// of 0 or more, as its cell judged it). True when the block took it in place of another.
bool TakeTypedLength(BLOCK& block, double length_m);

// The longest user-given name the editor keeps; longer texts are cut.
inline constexpr std::size_t kMaxBlockNameLength = 49;
std::string CutBlockName(std::string_view text);

// The block of a row: the head followed n times by the next link; null at or past the end.
BLOCK* BlockAtRow(const BeamLine& line, int row);
// The row of a block of the line, -1 when it is not there.
int RowOfBlock(const BeamLine& line, const BLOCK* block);
// The number of rows, enabled blocks or not.
int RowCount(const BeamLine& line);

// The label of a block's row and the picture (bitmap id) shown at its left.
struct RowLabel {
    const char* label = "";
    int icon = 0;
};
inline constexpr int kBlockIconBase = 13280;   // + kind
inline constexpr int kDisabledBlockIconBase = 13320;
RowLabel RowLabelAndIcon(const BLOCK& block);

// The editor list's columns: 0 the row label, 1 the name, 2 the charge state Z-Q of a block with its own
// transfer matrix, 3 the length (m) of an optical block as it acts now (0 when disabled), 4 "+" for an
// enabled block and "NO" for a disabled one. A column a block has no value in reads " ".
inline constexpr int kEditorColumnCount = 5;
std::string EditorColumnText(const BLOCK& block, int column);

// Inserts a new block of the kind before or after the block of the row, as the editor does: null, and
// nothing made, when the rules refuse or the row has no block. The new block has its default name.
BLOCK* InsertBlockAtRow(BeamLine& line, int kind, int row, bool before);

// The array operations. Indices count the blocks behind the stripper (0 the first of them); the place a
// moved array goes behind counts the stripper as 0 and those blocks from 1.
enum class ArrayOp : int { kEnable = 0, kDisable = 1, kDelete = 2, kCopy = 3, kMove = 4 };
enum class ArrayOutcome {
    kDone,
    kMoveIntoItself,   // the place to move behind lies inside the array: nothing changed
    kNoArray,          // an index names no block: nothing changed
};
// The blocks behind the stripper, in line order.
std::vector<BLOCK*> BlocksAfterStripper(const BeamLine& line);
// How a block is listed in the array boxes: " name" when enabled, "  // name" when disabled.
std::string ArrayBoxEntry(const BLOCK& block);
// The array's size: |last - first| + 1.
int ArraySize(int first, int last);
// Applies the operation to the blocks from first to last (either order), in line order. Copy does nothing.
ArrayOutcome ArrayOperation(BeamLine& line, ArrayOp op, int first, int last, int insertAfter);

// The charge q given to the ion at the fragment's charge-state entry index (a block's
// BLOCK_Optic::GetChargeStateIndex), and with following also at every later entry. Only 0 < q <= Z is
// taken; false and nothing changed otherwise or when the index is outside the table.
bool SetChargeFrom(Creglage& fragment, int index, int q, bool following);
// The rows of the charge-state list: the head followed by its enabled successors.
std::vector<BLOCK*> EnabledRows(const BeamLine& line);
// The charge-state list's columns for a row: 0 the short kind name, 1 the name, 2 Z - Q and 3 Q of the
// fragment at a block with its own rigidity, else " ".
inline constexpr int kChargeColumnCount = 4;
std::string ChargeColumnText(const BLOCK& block, const Creglage& fragment, int column);
// The fragment's charge at a block with its own rigidity; -1 for other blocks or an index outside the table.
int ChargeAtBlock(const BLOCK& block, const Creglage& fragment);

} // namespace zefo
