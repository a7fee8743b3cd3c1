#pragma once
// The reaction blocks: the matter blocks behind the stripper in which fragments are also produced (their
// reactions flag set). Each carries its own charge states and production lists, and the line has room for
// at most three of them behind the stripper. Walks go through the enabled blocks after the stripper block
// and end at the first block behind an enabled Faraday cup.

namespace zefo {

class BLOCK;
class BeamLine;

// The block is enabled, a target, stripper, wedge or material block, not behind an enabled Faraday cup,
// with its reactions flag set and a material thickness above 0.
bool IsCountedMatterBlock(const BLOCK* block);
// 1 for the first reaction block behind the stripper, 2 for the second, ...; for another block of the
// walk, the number of reaction blocks before it; for a block never reached, the number of reaction blocks
// plus 1. With no block, 1 + the number of reaction blocks of the line (the production targets counting the
// target itself).
int CountedBlockOrdinal(const BeamLine& line, const BLOCK* block);
// Keeps the reactions flag of the first three reaction blocks behind the stripper and clears it on every
// further one. Returns 1 + the number kept (1..4).
int LimitCountedMatterBlocks(BeamLine& line);
// The n-th (0-based) reaction block behind the stripper, or null.
BLOCK* NthCountedBlock(BeamLine& line, int n);

} // namespace zefo
