#pragma once
// Path lengths and positions along the enabled line. Lengths in m; only optical blocks have a length.

namespace zefo {

class BLOCK;
class BeamLine;

// Two blocks in line order: first is met before last along the head and its enabled successors (they are
// the same block when a equals b); reversed when b comes before a.
struct BlockSpan {
    BLOCK* first = nullptr;
    BLOCK* last = nullptr;
    bool reversed = false;
};
// The span of a and b; false when either is null or not in the enabled line.
bool OrderedSpan(BLOCK* a, BLOCK* b, BlockSpan& span);

// The summed length of the block's enabled predecessors.
double LengthBeforeBlock(const BLOCK* block);
// That plus the block's own length: the position of its exit.
double LengthToBlockEnd(const BLOCK* block);
// The summed length of the blocks from a to b, both included: positive when a comes first, negative when
// b does, 0 for a = b, -1 when either block is not in the enabled line.
double BlockDistance(BLOCK* a, BLOCK* b);
// The optical block whose span holds the position (m from the start of the line; an end shared by two
// blocks belongs to the earlier), with the position's offset inside it; null past the end of the line.
// Fitting-constraint blocks are passed over.
BLOCK* FindBlockAtPosition(const BeamLine& line, double position_m, double& offset_m);

} // namespace zefo
