#pragma once
// The charge states of the setting fragment along the line: one Z - Q per block with a rigidity of its
// own behind the stripper, in line order (the option record's block charge-offset table), and the index
// into that table that each optical block reads.
#include <vector>

namespace zefo {

class BLOCK;
class BLOCK_Optic;
class BeamLine;
struct s_option;

// Gives every enabled optical block behind the stripper its index into the table (a rigidity block its
// own place, another optical block the place of the rigidity block before it), sizes the table to the
// count of rigidity blocks (at least one entry) and fills it from the blocks' settings. Unless the
// charge-state calculation is on, every optical block is first set to the beam's Z - Q (the beam itself is
// the product) or to 0 (fully stripped). Starts from the option record's table and gives back the new one,
// which the caller stores in its options.
[[nodiscard]] std::vector<int> ResizeChargeStateArrays(const s_option& option, BeamLine& line);
// The setting fragment's charge states into the rigidity blocks and into table, in line order (a line
// without a setting fragment changes neither). The table is filled in place: the fragment sizes its charge
// states by the option record's table, which is usually this one, so it must keep its size meanwhile.
void ApplyChargeStatesToBlocks(std::vector<int>& table, BeamLine& line);
// The block's working Z - Q setting into its saved slot, and back. Searches that try other charge states
// save the blocks they will change first and restore exactly those when they end.
void SaveBlockValue(BLOCK_Optic& block);
void RestoreBlockSavedValue(BLOCK_Optic& block);
// How many enabled rigidity blocks behind the stripper come before the block.
int RigidityBlocksBefore(const BLOCK* block);

} // namespace zefo
